#!/usr/bin/env bash
# Adds a CUPS queue that prints to PDF files, for demos and for trying the
# station's printing without a receipt printer. Starts cupsd when it is not
# running. Usage: scripts/setup-pdf-printer.sh [QUEUE]   (default VelardaPDF)
# Needs printer-driver-cups-pdf and cups-bsd; run as root.
set -euo pipefail
queue="${1:-VelardaPDF}"

running() { lpstat -r 2>/dev/null | grep -q "is running"; }
if ! running; then
  echo "starting cupsd"
  /usr/sbin/cupsd
  for _ in $(seq 1 50); do
    running && break
    sleep 0.1
  done
fi
running || { echo "cupsd did not start" >&2; exit 1; }

ppd=""
for p in /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd; do
  [ -f "$p" ] && { ppd="$p"; break; }
done
if [ -z "$ppd" ]; then
  echo "cups-pdf is not installed (apt-get install printer-driver-cups-pdf)" >&2
  exit 1
fi

lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd"
lpadmin -d "$queue"
out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | head -1)
echo "queue $queue ready and set as default; files go to ${out:-\${HOME\}/PDF} (see /etc/cups/cups-pdf.conf)"
