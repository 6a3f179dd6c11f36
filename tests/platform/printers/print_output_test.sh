#!/usr/bin/env bash
# Prints a full sheet with ostrel-print to the private CUPS queues in all three layouts, checks
# what the queues received, and checks ostrel-print's refusals.
#   print_output_test.sh OSTREL_PRINT CUPS_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec python3 -B "$here/print_output_test.py" "$1" "$2" "$here/../../support/fixtures/price_sheet.tag"
