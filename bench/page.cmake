kvr_bench(kvr_bench_report page/bench_page.cpp GUI LIBS kvr_doc)
