#!/usr/bin/env bash
# A private print server for the printing tests: its own configuration, spool and socket in a
# fresh temporary folder, four queues, stopped again whatever the tests did.
#
#   print_server.sh start STATE   starts it; STATE/env then holds CUPS_SERVER and the folder
#                                 where the PDF queues write their output
#   print_server.sh stop STATE    stops it and removes what start made outside STATE
#
# When the server cannot run here, start writes the reason to STATE/skip and succeeds, so the
# tests skip with that reason instead of failing.
#
# Queues: "Кафедра-PDF" (the default) and "Остановлен-PDF" write PDF files through the cups-pdf
# driver, "Raw-Printer" has no driver, "Disabled-PDF" is stopped and refuses jobs,
# "Остановлен-PDF" is stopped but takes jobs. The PDF queues default to US Letter, landscape, so
# a page that comes out A4 portrait proves that the job asked for it.
set -u

action=${1:-}
state=${2:-}
[ -n "$action" ] && [ -n "$state" ] || { echo "usage: $0 start|stop STATE" >&2; exit 2; }
mkdir -p "$state" || exit 1
state=$(cd "$state" && pwd)

# Every wait below is bounded: tries of 0.1 s.
wait_until() {
    local tries=$1
    shift
    while [ "$tries" -gt 0 ]; do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

alive() { kill -0 "$1" 2>/dev/null; }

stop_server() {
    if [ -f "$state/pgid" ]; then
        local pgid
        pgid=$(cat "$state/pgid")
        if [ -n "$pgid" ] && alive "$pgid"; then
            kill -TERM -- "-$pgid" 2>/dev/null
            wait_until 100 sh -c "! kill -0 $pgid 2>/dev/null" ||
                kill -KILL -- "-$pgid" 2>/dev/null
        fi
        rm -f "$state/pgid"
    fi
    if [ -f "$state/pdfconf" ]; then
        rm -f "$(cat "$state/pdfconf")"
        rm -f "$state/pdfconf"
    fi
    if [ -f "$state/root" ]; then
        local root
        root=$(cat "$state/root")
        # The server's log stays beside the state for a look after a failure.
        rm -rf "$state/log"
        [ -d "$root/log" ] && cp -r "$root/log" "$state/log" 2>/dev/null
        case "$root" in /tmp/kvr-cups.*) rm -rf "$root" ;; esac
        rm -f "$state/root"
    fi
    rm -f "$state/env"
}

skip() {
    echo "$1" >"$state/skip"
    echo "print server: $1"
    exit 0
}

fail() {
    echo "print server: $1" >&2
    if [ -f "$state/root" ]; then
        tail -n 5 "$(cat "$state/root")/log/lpadmin.err" >&2 2>/dev/null
        grep -v '^D ' "$(cat "$state/root")/log/error_log" | tail -n 20 >&2 2>/dev/null
    fi
    stop_server
    exit 1
}

case "$action" in
stop)
    stop_server
    echo "print server stopped"
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop STATE" >&2
    exit 2
    ;;
esac

# A server left by an interrupted run goes first.
stop_server
rm -f "$state/skip"

backend=/usr/lib/cups/backend/cups-pdf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
for tool in cupsd lpadmin lpstat cupsenable cupsdisable cupsaccept cupsreject; do
    command -v "$tool" >/dev/null 2>&1 ||
        skip "$tool is missing (packages cups, cups-client, printer-driver-cups-pdf)"
done
[ -e "$backend" ] && [ -f "$ppd" ] || skip "the cups-pdf driver is missing (package printer-driver-cups-pdf)"
# cups-pdf runs as root to write its files, and reads its settings only from /etc/cups.
[ "$(id -u)" -eq 0 ] || skip "the print server needs root (CI runs as root)"
[ -d /etc/cups ] || skip "/etc/cups is missing (package cups)"

root=$(mktemp -d /tmp/kvr-cups.XXXXXX) || fail "no temporary folder"
echo "$root" >"$state/root"
# The filters run as the user lp: they must reach the spool and the printers' PPD files.
chmod 755 "$root"
mkdir -p "$root/conf" "$root/log" "$root/out" "$root/pdf-spool"
chmod 755 "$root/conf" "$root/log" "$root/out"

cat >"$root/conf/cups-files.conf" <<EOF
ServerRoot $root/conf
RequestRoot $root/spool
CacheDir $root/cache
StateDir $root/state
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
Printcap $root/printcap
SystemGroup root
FileDevice Yes
EOF

cat >"$root/conf/cupsd.conf" <<EOF
LogLevel debug
Listen $root/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
# A job that fails must not stop its queue for the tests after it.
ErrorPolicy abort-job
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

# The PDF queues turn a job into PostScript with pdftocairo, which writes each face as two
# subsets under one font name; the Ghostscript of Debian 12 that cups-pdf runs then merges them
# and draws part of the letters from bitmaps without their characters, so pdftotext reads the
# output with letters missing. Naming each font after its own key keeps the two apart: the
# output then carries the text the program printed.
echo '/definefont { dup /FontName 3 index put systemdict /definefont get exec } bind def' \
    >"$root/fontnames.ps"

# cups-pdf takes the settings of a queue whose device is cups-pdf:/NAME from
# /etc/cups/cups-pdf-NAME.conf: one file of this run's own name, removed at stop; the system's
# cups-pdf.conf stays as it is.
pdfname="kvr-test-${root##*.}"
pdfconf="/etc/cups/cups-pdf-$pdfname.conf"
[ -e "$pdfconf" ] && fail "$pdfconf exists already"
cat >"$pdfconf" <<EOF
Out $root/out
AnonDirName $root/out
Spool $root/pdf-spool
Log $root/log
LogType 3
Label 0
Grp root
GSCall %s -q -dCompatibilityLevel=%s -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile="%s" -dAutoRotatePages=/PageByPage -dPDFSETTINGS=/prepress $root/fontnames.ps %s
EOF
echo "$pdfconf" >"$state/pdfconf"

# In a session of its own, so that stop ends the whole group; the time limit ends it even
# when stop never runs (an interrupted test run).
setsid timeout 3600 cupsd -f -c "$root/conf/cupsd.conf" -s "$root/conf/cups-files.conf" \
    </dev/null >"$root/log/cupsd.out" 2>&1 &
echo $! >"$state/pgid"

export CUPS_SERVER="$root/cups.sock"
# lpstat -r succeeds also when no server answers: its text tells.
server_up() { [ -S "$CUPS_SERVER" ] && LC_ALL=C timeout 5 lpstat -r | grep -q '^scheduler is running'; }
wait_until 200 server_up || fail "the server did not start within 20 s"

# A client call that the server does not answer ends after 30 s.
client() { timeout 30 "$@"; }

add_pdf_queue() {
    # lpadmin warns that PPD files are deprecated; the warning goes to the log.
    client lpadmin -p "$1" -v "cups-pdf:/$pdfname" -P "$ppd" -o PageSize=Letter \
        -o orientation-requested-default=4 -o pdftops-renderer-default=pdftocairo \
        2>>"$root/log/lpadmin.err" || fail "lpadmin -p $1 failed"
}
add_pdf_queue "Кафедра-PDF"
add_pdf_queue "Disabled-PDF"
add_pdf_queue "Остановлен-PDF"
client lpadmin -p "Raw-Printer" -v "file:/dev/null" || fail "lpadmin -p Raw-Printer failed"
for q in "Кафедра-PDF" "Raw-Printer"; do
    client cupsaccept "$q" && client cupsenable "$q" || fail "cannot enable $q"
done
client cupsaccept "Остановлен-PDF" && client cupsdisable "Остановлен-PDF" ||
    fail "cannot stop Остановлен-PDF"
client cupsreject "Disabled-PDF" && client cupsdisable "Disabled-PDF" ||
    fail "cannot disable Disabled-PDF"
client lpadmin -d "Кафедра-PDF" || fail "cannot make Кафедра-PDF the default"

{
    echo "CUPS_SERVER=$root/cups.sock"
    echo "KVR_PRINT_OUT=$root/out"
} >"$state/env"
echo "print server running: CUPS_SERVER=$root/cups.sock"
