#!/bin/sh
# Starts or stops the wineserver that the Wine runs of the tests share, for the
# prefix named by WINEPREFIX.
#
#   WineServer.sh start [WINESERVER [WINE]]   creates or updates the prefix and
#                                             keeps one wineserver running
#   WineServer.sh stop [WINESERVER]           stops that wineserver
#
# A cold Wine start costs seconds; with the server kept running, each run of the
# program starts in tens of milliseconds.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
wineserver=${2:-wineserver}
case ${1:-} in
  start)
    wine=${3:-wine}
    mkdir -p "$WINEPREFIX"
    # A server left over from an interrupted run would keep a new one from
    # starting; it may not be the persistent kind.
    "$wineserver" -k 2>/dev/null || true
    # The server and the Wine services that wineboot starts outlive this script:
    # their output goes to a log, so that they hold no pipe of the caller's open
    # (CTest waits for those to close).
    log=$WINEPREFIX/start.log
    "$wineserver" -p </dev/null >"$log" 2>&1
    # The first start creates the prefix (and the next one after a Wine update
    # refreshes it); done here, its messages stay out of the test cases.
    status=0
    "$wine" wineboot --init </dev/null >>"$log" 2>&1 || status=$?
    cat "$log"
    exit $status
    ;;
  stop)
    "$wineserver" -k
    ;;
  *)
    echo "usage: WineServer.sh start [WINESERVER [WINE]] | stop [WINESERVER]" >&2
    exit 2
    ;;
esac
