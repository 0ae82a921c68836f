#!/usr/bin/env bash
# Runs a Windows program under Wine with a Japanese locale, so that the
# ANSI code page is 932, in a Wine prefix of its own.  PIXDIM_WINE_LOCALE
# chooses another locale (en_US.UTF-8: code page 1252).
#
# The address space is laid out without randomisation (setarch -R): with
# it, about one start in four thousand found the fixed address of Windows'
# shared user data taken and ended with 1 before the program ran, its
# reason hidden.  Wine's errors of memory layout stay on (err+virtual), so
# that such a start says why; its other channels would speak in every run.
export WINEPREFIX=${PIXDIM_WINEPREFIX:-$HOME/.wine-pixdim}
export WINEDEBUG=${WINEDEBUG:--all,err+virtual}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
locale=${PIXDIM_WINE_LOCALE:-ja_JP.UTF-8}
export LANG=$locale LC_ALL=$locale
exec setarch "$(uname -m)" -R wine "$@"
