kvr_bench(bench_report report/bench_page.cpp LIBS kvr_doc)
