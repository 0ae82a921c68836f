#!/usr/bin/env bash
# Runs a Windows program under Wine with a Japanese locale, so that the
# ANSI code page is 932, in a Wine prefix of its own.  PIXDIM_WINE_LOCALE
# chooses another locale (en_US.UTF-8: code page 1252).
export WINEPREFIX=${PIXDIM_WINEPREFIX:-$HOME/.wine-pixdim}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
locale=${PIXDIM_WINE_LOCALE:-ja_JP.UTF-8}
export LANG=$locale LC_ALL=$locale
exec wine "$@"
