#!/usr/bin/env bash
# The Debian package as a shop would install it: built with CPack from this build, checked by
# lintian, unpacked into a temporary root, its menu entry, AppStream data and manual pages
# checked, its programs checked for Debian's hardening (when the build has Debian's flags), and
# the program started through its link on the PATH with a new home folder, in a virtual X server;
# the settings must land in ~/.config/Ostrel28 whatever folder the link lies in, and the manual
# button opens the manual with xdg-open, or says where it lies when there is none.
#   package_test.sh BUILD_DIR CUPS_SOCKET hardened|plain
set -euo pipefail
if [ -z "${OSTREL_IN_XVFB:-}" ]; then
  OSTREL_IN_XVFB=1 exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -dpi 96 -noreset" "$0" "$@"
fi
build=$(cd "$1" && pwd)
export CUPS_SERVER=$(realpath "$2")
hardening=${3:?hardened or plain}
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
app=
finish() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/ostrel_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n libqt6widgets6 libqt6svg6 libcups2; do
  [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
[[ $(dpkg-deb -f "$deb" Recommends) == *xdg-utils* ]] ||
  fail "the package does not recommend xdg-utils, which opens the manual"
# Debian's own checks: no error (the notes kept are told in the README), and with Debian's flags
# no note of hardening left out (fortified functions, relro, bindnow, PIE).
lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian finds errors in the package"; }
if [ "$hardening" = hardened ] && grep ' hardening-' "$work/lintian.log" >&2; then
  fail "lintian finds the programs built without some of Debian's hardening"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
program_dir=$root/usr/lib/ostrel/Ostrel28
for file in ostrel ostrel-print ostrel-send ostrel-printers libostrel-printers.so ostrel.htm; do
  [ -f "$program_dir/$file" ] || fail "missing $program_dir/$file"
done
# Each program and the printing module, read directly: relocations read-only and bound at start,
# the stack protector in (which lintian does not check), and fortified functions called (lintian
# says nothing of a file that calls no function that could be fortified).
if [ "$hardening" = hardened ]; then
  for file in ostrel ostrel-print ostrel-send ostrel-printers libostrel-printers.so; do
    [[ $(readelf -lW "$program_dir/$file") == *GNU_RELRO* ]] || fail "$file: no read-only relocations (relro)"
    [[ $(readelf -dW "$program_dir/$file") == *BIND_NOW* ]] || fail "$file: relocations not bound at start (bindnow)"
    symbols=$(readelf --dyn-syms -W "$program_dir/$file")
    [[ $symbols == *" __stack_chk_fail"* ]] || fail "$file: no stack protector"
    grep -qE ' __[a-z0-9]+_chk(@| |$)' <<<"$symbols" || fail "$file: no fortified function (_FORTIFY_SOURCE)"
  done
else
  echo "package: the build is without Debian's flags; its hardening is not checked"
fi
for command in ostrel ostrel-print ostrel-send; do
  [ "$(readlink "$root/usr/bin/$command")" = "../lib/ostrel/Ostrel28/$command" ] ||
    fail "usr/bin/$command is no relative link to the program folder"
done
desktop=$root/usr/share/applications/ostrel.desktop
desktop-file-validate "$desktop" || fail "the desktop file is not valid"
grep -q '^Icon=ostrel$' "$desktop" || fail "the desktop file names another icon"
# The menu starts the program in its own folder, where siblings and the product list are looked for.
[ "$(sed -n 's/^Path=//p' "$desktop")" = /usr/lib/ostrel/Ostrel28 ] ||
  fail "the desktop file starts the program elsewhere"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/ostrel.svg" ] || fail "no icon in the hicolor theme"
# The AppStream data software centres list the program by: valid with every hint shown, offline
# (the screenshot and homepage lie on the company's site), its launchable the installed menu
# entry. The one note left: AppStream does not know the company's top-level domain, .example.
metainfo=$root/usr/share/metainfo/example.quenvar.ostrel.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream data in usr/share/metainfo: $(ls "$root/usr/share/metainfo" 2>&1)"
appstreamcli validate-tree --pedantic --no-net "$root" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "the AppStream data is not valid"; }
if grep -E '^ *[EWIP]: ' "$work/appstream.log" | grep -v ': cid-maybe-not-rdns example\.quenvar\.ostrel$' >&2; then
  fail "appstreamcli notes more than the component id's domain"
fi
# Named and summed up in English and in Japanese, with the menu entry's names.
python3 - "$metainfo" "$desktop" <<'PYTHON' || fail "the AppStream data's names and summaries"
import sys, xml.etree.ElementTree as ET
lang = '{http://www.w3.org/XML/1998/namespace}lang'
component = ET.parse(sys.argv[1]).getroot()
entry = dict(line.rstrip('\n').split('=', 1) for line in open(sys.argv[2], encoding='utf-8') if '=' in line)
for tag, wanted in (('name', {None: entry['Name'], 'ja': entry['Name[ja]']}), ('summary', {None: None, 'ja': None})):
    found = {e.get(lang): e.text for e in component.findall(tag)}
    for language, text in wanted.items():
        where = f'{tag} in {language or "English"}'
        if not found.get(language):
            sys.exit(f'no {where}')
        if text is not None and found[language] != text:
            sys.exit(f'{where}: {found[language]!r}, not the menu entry\'s {text!r}')
PYTHON
for page in ostrel ostrel-print ostrel-send; do
  file=$root/usr/share/man/man1/$page.1.gz
  [ -f "$file" ] || fail "no gzipped manual page of $page"
  warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page of $page: $warnings"
done
copyright_format=https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
grep -qx "Format: $copyright_format" "$root/usr/share/doc/ostrel/copyright" || fail "no machine-readable copyright file"
"$root/usr/bin/ostrel-send" --help | grep -q 'Shift+F12' || fail "ostrel-send --help through its link"
"$root/usr/bin/ostrel-print" --help >/dev/null || fail "ostrel-print --help through its link"

# Started through the link, with a new home folder, on a PATH without xdg-open (nor a browser
# named) to begin with.
export HOME=$work/home
mkdir -p "$HOME" "$work/bin"
unset XDG_CONFIG_HOME
cd "$HOME"
env -u BROWSER -u DEFAULT_BROWSER PATH="$work/bin" "$root/usr/bin/ostrel" >"$work/program.log" 2>&1 &
app=$!
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Ostrel\[Quenvarアプリ\]$' >/dev/null 2>&1 && break
  kill -0 "$app" 2>/dev/null || { cat "$work/program.log" >&2; fail "the installed program ended at start"; }
  sleep 0.1
done
xdotool search --onlyvisible --name '^Ostrel\[Quenvarアプリ\]$' >/dev/null || fail "the installed program's window did not show"
[ -S "$XDG_RUNTIME_DIR/ostrel/Ostrel28.socket" ] || fail "the window hook does not listen under the program folder's name"

# The manual button (720 twips square at 13320, 240; 15 twips a pixel).
windows() { xdotool search --onlyvisible --name '^Ostrel\[Quenvarアプリ\]$' 2>/dev/null | wc -l; }
main=$(xdotool search --onlyvisible --name '^Ostrel\[Quenvarアプリ\]$')
eval "$(xdotool getwindowgeometry --shell "$main")"
manual_button() { xdotool mousemove $((X + 13680 / 15)) $((Y + 600 / 15)) click 1; }
manual_button
for _ in $(seq 50); do [ "$(windows)" -eq 2 ] && break; sleep 0.1; done
[ "$(windows)" -eq 2 ] || fail "without xdg-open the manual button said nothing"
# No window manager gives the message the keyboard: given here, and waited for, before its Return.
message=$(xdotool search --onlyvisible --name '^Ostrel\[Quenvarアプリ\]$' | grep -vx "$main")
for _ in $(seq 50); do
  xdotool windowfocus "$message" 2>/dev/null || true
  [ "$(xdotool getwindowfocus -f)" = "$message" ] && break
  sleep 0.1
done
[ "$(xdotool getwindowfocus -f)" = "$message" ] || fail "the message of the manual button did not take the keyboard"
xdotool key Return
for _ in $(seq 50); do [ "$(windows)" -eq 1 ] && break; sleep 0.1; done
[ "$(windows)" -eq 1 ] || fail "the message of the manual button did not close"
printf '#!/bin/sh\necho "$1" > "%s"\n' "$work/opened" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
manual_button
for _ in $(seq 50); do [ -s "$work/opened" ] && break; sleep 0.1; done
[ "$(cat "$work/opened" 2>/dev/null)" = "file://$program_dir/ostrel.htm" ] ||
  fail "the manual button handed xdg-open $(cat "$work/opened" 2>/dev/null), not the manual"
[ "$(windows)" -eq 1 ] || fail "the manual button said something though xdg-open opened the manual"
# The printers are listed by the helper program: the window loads no printing library until it prints.
maps=$(cat "/proc/$app/maps")
for library in libostrel-printers.so libcups.so libQt6PrintSupport.so; do
  [[ $maps != *"$library"* ]] || fail "the window loaded $library before printing"
done
kill -TERM "$app"
status=0; wait "$app" || status=$?
[ "$status" -eq 0 ] || { cat "$work/program.log" >&2; fail "the installed program ended with status $status"; }
app=
! grep -q '^ostrel: ' "$work/program.log" || fail "the installed program: $(cat "$work/program.log")"
[ -f "$HOME/.config/Ostrel28/ostrel.ini" ] || fail "the settings are not in ~/.config/Ostrel28: $(find "$HOME/.config" | tr '\n' ' ')"
[ -d "$HOME/Ostrel_Data/見出し画像_Data" ] || fail "no picture library in the home folder"
echo "package: ok"
