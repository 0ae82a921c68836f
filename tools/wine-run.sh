#!/usr/bin/env bash
# Runs a Windows program under Wine with a Japanese locale, so that the
# ANSI code page is 932, in a Wine prefix of its own.
export WINEPREFIX=${PIXDIM_WINEPREFIX:-$HOME/.wine-pixdim}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
exec wine "$@"
