#!/usr/bin/env python3
# Bursts of wheel steps over a window, as a fast wheel sends them, and what
# they cost the program that owns it. Each round sends STEPS steps down and
# STEPS up in one go (one xdotool process, no pause between), then waits
# until the program's window thread is idle again.
#   wheel_burst.py PID WINDOW STEPS ROUNDS
# Prints one line, "PEAK AFTER LAG RATE CAPACITY":
#   PEAK      the highest RSS (MB) from the first step on: VmHWM, reset
#             through clear_refs before the first round (sampled every 2 ms
#             where the kernel refuses the reset);
#   AFTER     RSS (MB) once the program is quiet after the last round and
#             the release that follows scrolling (1.5 s);
#   LAG       the longest time (s), over the rounds, the window's thread
#             stayed busy after the last step was sent;
#   RATE      steps a second, from the first step sent until the window's
#             thread is idle (median of the rounds);
#   CAPACITY  steps a second of the window thread's own CPU time (median).
# The window's thread is idle from the first moment after which it runs
# less than 10 ms in 200 ms.
import statistics
import subprocess
import sys
import time

pid, win, steps, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
task = "/proc/%s/task/%s/schedstat" % (pid, pid)


def cpu():
    with open(task) as f:
        return int(f.read().split()[0]) / 1e9


def status(key):
    with open("/proc/%s/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024
    return 0.0


def quiet(seconds, limit=60):
    # Until the window's thread has not run for `seconds`.
    last, since, start = cpu(), time.monotonic(), time.monotonic()
    while time.monotonic() - start < limit:
        time.sleep(0.05)
        now = cpu()
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= seconds:
            return


geo = dict(
    line.split("=", 1)
    for line in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", win], capture_output=True, text=True, check=True
    ).stdout.split()
)
subprocess.run(
    ["xdotool", "mousemove",
     str(int(geo["X"]) + int(geo["WIDTH"]) // 2), str(int(geo["Y"]) + int(geo["HEIGHT"]) // 2)],
    check=True)
quiet(0.5)

try:
    with open("/proc/%s/clear_refs" % pid, "w") as f:
        f.write("5")
    hwm = True
except OSError:
    hwm = False
peak = status("VmRSS")

lags, rates, capacities = [], [], []
for _ in range(rounds):
    c0, t0 = cpu(), time.monotonic()
    send = subprocess.Popen(["xdotool", "click", "--repeat", str(steps), "--delay", "0", "5",
                             "click", "--repeat", str(steps), "--delay", "0", "4"])
    samples = []
    sent = idle = None
    # i: the first sample not yet judged busy; j: the one 200 ms after it.
    i = j = 0
    while idle is None:
        time.sleep(0.002)
        now, c = time.monotonic(), cpu()
        samples.append((now, c))
        if not hwm:
            peak = max(peak, status("VmRSS"))
        if sent is None:
            if send.poll() is None:
                continue
            sent = now
        if now - sent > 120:
            idle = now
            break
        while samples[i][0] < sent:
            i += 1
        while now - samples[i][0] >= 0.2:
            t, v = samples[i]
            j = max(i, j)
            while samples[j][0] < t + 0.2:
                j += 1
            if samples[j][1] - v < 0.01:
                idle = t
                break
            i += 1
    c1 = [v for t, v in samples if t >= idle][0]
    lags.append(max(0.0, idle - sent))
    rates.append(2 * steps / (idle - t0))
    capacities.append(2 * steps / max(1e-9, c1 - c0))

if hwm:
    peak = status("VmHWM")
time.sleep(1.5)
quiet(0.5)
print("%.1f %.1f %.2f %.0f %.0f" % (peak, status("VmRSS"), max(lags), statistics.median(rates),
                                    statistics.median(capacities)))
