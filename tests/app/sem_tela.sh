#!/usr/bin/env bash
# tarvo-paletra without any display: a sentence in Portuguese and exit 1, never Qt's abort.
# QT_QPA_PLATFORM unset and set empty alike: an empty name asks for no platform.
set -u
programa="$1"
pasta="$(mktemp -d)"
trap 'rm -rf "$pasta"' EXIT
cd "$pasta" || exit 1
for plataforma in "-u QT_QPA_PLATFORM" "QT_QPA_PLATFORM="; do
  # shellcheck disable=SC2086 # the case is two words for env, or one assignment
  env -u DISPLAY -u WAYLAND_DISPLAY $plataforma XDG_CONFIG_HOME="$pasta" \
    "$programa" >saida 2>erro
  rc=$?
  caso="($plataforma)"
  [ "$rc" -eq 1 ] || { echo "$caso exit $rc, expected 1"; cat erro; exit 1; }
  grep -q "^tarvo-paletra: não há tela (DISPLAY) para abrir a janela" erro ||
    { echo "$caso unexpected message:"; cat erro; exit 1; }
  [ ! -s saida ] || { echo "$caso unexpected output:"; cat saida; exit 1; }
  [ ! -e Tarvo.ini ] || { echo "$caso settings written"; exit 1; }
done
