#!/usr/bin/env bash
# The test run's own PulseAudio server (tests/sound/pulse-server.sh) with a recording source that
# plays back what reaches its null sink: Qt lists no monitor sources, so the sink's monitor is
# offered again as the ordinary source "hvnull_record". Usage: pulse-with-recorder.sh start|stop DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../sound/pulse-server.sh" "$1" "$2"
if [ "$1" = start ]; then
    PULSE_SERVER=unix:$2/native pactl load-module module-remap-source \
        master=hvnull.monitor source_name=hvnull_record >/dev/null
fi
