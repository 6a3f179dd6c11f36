# Sourced by the benchmark scripts: runs the calling script in a private X server at 96 dpi
# (starting it again there unless it already runs in one), and gives it a temporary folder
# $work, a private CUPS server (CUPS_SERVER), a temporary home folder with its runtime folder,
# median() and, at exit, the clean-up (plus whatever `on_exit` the script sets).
#   source "$here/private_session.sh" "$0" "$@"
if [ -z "${OSTREL_IN_XVFB:-}" ]; then
  OSTREL_IN_XVFB=1 exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -dpi 96 -noreset" "$@"
fi
work=$(mktemp -d)
on_exit=:
private_session_end() {
  eval "$on_exit"
  "$here/../tests/cups/cups-sandbox" stop "$work/cups" >/dev/null
  rm -rf "$work"
}
trap private_session_end EXIT
CUPS_SERVER=$("$here/../tests/cups/cups-sandbox" start "$work/cups")
export CUPS_SERVER
export HOME=$work/home
unset XDG_CONFIG_HOME
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
