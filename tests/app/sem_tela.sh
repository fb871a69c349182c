#!/usr/bin/env bash
# tarvo-paletra without any display: a sentence in Portuguese and exit 1, never Qt's abort.
set -u
programa="$1"
pasta="$(mktemp -d)"
trap 'rm -rf "$pasta"' EXIT
cd "$pasta" || exit 1
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$pasta" \
  "$programa" >saida 2>erro
rc=$?
[ "$rc" -eq 1 ] || { echo "exit $rc, expected 1"; cat erro; exit 1; }
grep -q "^tarvo-paletra: não há tela (DISPLAY) para abrir a janela" erro ||
  { echo "unexpected message:"; cat erro; exit 1; }
[ ! -s saida ] || { echo "unexpected output:"; cat saida; exit 1; }
[ ! -e Tarvo.ini ] || { echo "settings written"; exit 1; }
