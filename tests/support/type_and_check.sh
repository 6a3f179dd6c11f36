# Sourced by the shell tests that type into the real window.
#
# type_and_check TEXT WHAT [DELAY]: types TEXT into the box that has the keyboard (DELAY ms
# between keys, 20 unless given) and checks that the box holds it, read back through the
# clipboard (which first holds a text of its own): selected whole and copied, the caret then put
# back at its end. The copy comes after the typed keys, so they have all been handled. On a
# difference it says what WHAT holds on stderr and returns 1.
type_and_check() {
  local marker="(nothing copied $RANDOM$RANDOM)" copied=
  xdotool type --delay "${3:-20}" "$1"
  printf %s "$marker" | xclip -selection clipboard -i >/dev/null 2>&1
  xdotool key --delay 20 ctrl+a ctrl+c End
  for _ in $(seq 100); do
    copied=$(timeout 5 xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null) || copied=$marker
    [ "$copied" != "$marker" ] && break
    sleep 0.1
  done
  [ "$copied" = "$1" ] && return 0
  echo "FAIL: $2 holds '$copied', typed was '$1'" >&2
  return 1
}
