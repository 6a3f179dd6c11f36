#!/usr/bin/env bash
# Installs Debian's glabels, the label program the print benchmarks measure against, when
# glabels-3-batch is missing.
set -euo pipefail
command -v glabels-3-batch >/dev/null && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends glabels
