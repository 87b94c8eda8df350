#!/usr/bin/env bash
# Starts a CUPS scheduler with a cups-pdf queue "PDF" for the printing integration test,
# without systemd (containers, CI). Safe to run again: what already stands is kept.
# The folder the queue writes its PDF files to is printed on the last line.
set -euo pipefail
out="${DZ_CUPS_PDF_DIR:-/var/spool/cups-pdf/dz}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if ! command -v cupsd >/dev/null 2>&1 && [ ! -x /usr/sbin/cupsd ]; then
    echo "cups-test-setup: cupsd is not installed" >&2
    exit 1
fi
conf=/etc/cups/cups-pdf.conf
$sudo mkdir -p "$out"
$sudo chmod 1777 "$out"
if [ -f "$conf" ] && ! grep -q "^Out $out\$" "$conf"; then
    $sudo sed -i -e "s|^#\?Out .*|Out $out|" -e "s|^#\?AnonDirName .*|AnonDirName $out|" "$conf"
fi
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    $sudo /usr/sbin/cupsd
    # The wait ends once the scheduler runs; its count of tries only guards against a hang,
    # and is long enough (a minute, as the tests' own guard) that a busy machine never reaches it.
    for _ in $(seq 1 300); do
        lpstat -r 2>/dev/null | grep -q "is running" && break
        sleep 0.2
    done
fi
lpstat -r | grep -q "is running" || { echo "cups-test-setup: the scheduler did not start" >&2; exit 1; }
if ! lpstat -p PDF >/dev/null 2>&1; then
    models=$(lpinfo -m 2>/dev/null | awk '{print $1}')
    ppd=$(echo "$models" | grep -i 'cups-pdf_opt' | head -n 1 || true)
    [ -n "$ppd" ] || ppd=$(echo "$models" | grep -i 'cups-pdf' | head -n 1 || true)
    [ -n "$ppd" ] || { echo "cups-test-setup: no cups-pdf driver found" >&2; exit 1; }
    $sudo lpadmin -p PDF -E -v cups-pdf:/ -m "$ppd"
fi
# Rendered through cairo, the printed text stays text that pdftotext can read back.
$sudo lpadmin -p PDF -o pdftops-renderer-default=pdftocairo
$sudo cupsenable PDF
$sudo cupsaccept PDF
echo "$out"
