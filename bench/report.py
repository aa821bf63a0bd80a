"""The benchmark's tables: min, median and max of each figure, the ratios, the front
tab's slowdown and the targets."""

import fractions
import os
import statistics
import subprocess

from world import CROWDED_AND_ALONE


SMALL_METRICS = (
    # key, label (Vendrake's meaning / Chromium's where they differ), unit
    ("window_log", "launch -> window shown (program's log)", "s"),
    ("window_x", "launch -> window mapped (X server)", "s"),
    ("start_pages", "launch -> nine start pages / nine blank tabs", "s"),
    ("pss_start", "PSS, nine start pages / nine blank tabs", "MB"),
    ("search_loaded", "Enter / navigate -> nine result pages loaded", "s"),
    ("handler_ms", "Search handler (search begun -> returned)", "ms"),
    ("requests_ms", "Enter / navigate -> last result request at the fake web", "ms"),
    ("search_cpu", "CPU time of the program's processes, Enter -> nine loaded", "s"),
    ("pss_results", "PSS, nine result pages", "MB"),
)
HEAVY_METRICS = (
    ("front_loaded", "Enter / navigate -> front tab's page loaded", "s"),
    ("front_paint", "Enter / navigate -> front tab's first contentful paint", "s"),
    ("search_loaded", "Enter / navigate -> all nine pages loaded", "s"),
    ("max_gap_ms", "front page's longest heartbeat gap while the nine load", "ms"),
    ("handler_ms", "Search handler (search begun -> returned)", "ms"),
    ("requests_ms", "Enter / navigate -> last page request at the fake web", "ms"),
    ("search_cpu", "CPU time of the program's processes, Enter -> nine loaded", "s"),
    ("pss_results", "PSS, nine pages loaded", "MB"),
)
DIRECT_METRICS = (
    ("front_request_ms", "Enter / navigate -> front page asked for at the server", "ms"),
    ("front_paint", "Enter / navigate -> front tab's first contentful paint", "s"),
    ("front_loaded", "Enter / navigate -> front tab's page loaded", "s"),
    ("search_loaded", "Enter / navigate -> all nine pages loaded", "s"),
    ("requests_ms", "Enter / navigate -> last page asked for at the server", "ms"),
    ("handler_ms", "Search handler (search begun -> returned)", "ms"),
    ("search_cpu", "CPU time of the program's processes, Enter -> nine loaded", "s"),
    ("pss_results", "PSS, nine pages loaded", "MB"),
)
UNITS = {key: unit for key, _, unit in SMALL_METRICS + HEAVY_METRICS + DIRECT_METRICS}


def metrics_of(workload):
    if workload.direct:
        return DIRECT_METRICS
    return HEAVY_METRICS if workload.heavy else SMALL_METRICS


def fmt(value, unit):
    if value is None:
        return "n/a"
    if unit == "s":
        return "%.3f" % value
    if unit == "ms":
        return "%.1f" % value
    return "%.0f" % value


def summary(runs, key):
    values = [r[key] for r in runs if key in r]
    if not values:
        return None
    return min(values), statistics.median(values), max(values)


def table(vruns, cruns, metrics):
    lines = ["| figure | unit | Vendrake min | median | max | Chromium min | median | max "
             "| Vendrake / Chromium |",
             "|---|---|---:|---:|---:|---:|---:|---:|---:|"]
    for key, label, unit in metrics:
        v, c = summary(vruns, key), summary(cruns, key)
        ratio = "n/a"
        if v and c and c[1]:
            ratio = "%.2f" % (v[1] / c[1])
        cells = [fmt(x, unit) for x in (v or (None,) * 3)]
        cells += [fmt(x, unit) for x in (c or (None,) * 3)]
        lines.append("| %s | %s | %s | %s |" % (label, unit, " | ".join(cells), ratio))
    return "\n".join(lines)


def med(runs, key):
    s = summary(runs, key)
    return s[1] if s else None


def slowdown(runs):
    """Front tab with eight heavy pages behind it, against the front tab alone, near and
    far."""
    lines = ["| server | program | front alone | front with eight heavy behind | slowdown |",
             "|---|---|---:|---:|---:|"]
    for distance, crowded_load, alone_load in CROWDED_AND_ALONE:
        for program in ("vendrake", "chromium"):
            alone = med(runs[alone_load][program], "front_loaded")
            crowded = med(runs[crowded_load][program], "front_loaded")
            ratio = "%.2fx" % (crowded / alone) if alone and crowded else "n/a"
            lines.append("| %s | %s | %s s | %s s | %s |" % (
                distance, program.capitalize(), fmt(alone, "s"), fmt(crowded, "s"), ratio))
    return "\n".join(lines)


# Targets, on the medians. An absolute one: (label, workload, figure, limit). One against
# another median: (label, workload, figure, factor as a fraction "1/3" or "0.6x", what
# the other is, its workload and program).
ABSOLUTE_TARGETS = (
    ("launch -> nine start pages", "small", "start_pages", 1.0),
    ("Enter -> nine result pages", "small", "search_loaded", 0.45),
    ("Search handler", "small", "handler_ms", 5.0),
    ("Enter -> last result request", "small", "requests_ms", 100.0),
    ("PSS with nine start pages", "small", "pss_start", 250.0),
)
RELATIVE_TARGETS = (
    ("launch -> nine start pages", "small", "start_pages", "1/3",
     "of Chromium's launch -> nine blank tabs", "small", "chromium"),
    ("Enter -> nine result pages", "small", "search_loaded", "0.5x",
     "Chromium's", "small", "chromium"),
    ("PSS with nine result pages", "small", "pss_results", "0.5x",
     "Chromium's", "small", "chromium"),
    ("near: front tab with eight heavy behind", "heavy", "front_loaded", "1.1x",
     "the front tab alone", "front", "vendrake"),
    ("far: front tab with eight heavy behind", "far", "front_loaded", "1.1x",
     "the front tab alone", "far-front", "vendrake"),
    ("near: all nine heavy pages loaded", "heavy", "search_loaded", "0.6x",
     "Chromium's", "heavy", "chromium"),
    ("far: all nine heavy pages loaded", "far", "search_loaded", "0.75x",
     "Chromium's", "far", "chromium"),
    ("near: PSS with nine heavy pages", "heavy", "pss_results", "0.5x",
     "Chromium's", "heavy", "chromium"),
    ("behind a proxy, small pages: Enter -> nine", "small", "search_loaded", "1.0x",
     "Chromium's", "small", "chromium"),
    ("behind a proxy, far: front tab's first contentful paint", "far", "front_paint", "1.0x",
     "Chromium's", "far", "chromium"),
) + tuple(row for distance in ("near", "far") for row in (
    ("direct %s: all nine loaded" % distance, "ebay-" + distance, "search_loaded", "0.7x",
     "Chromium's", "ebay-" + distance, "chromium"),
    ("direct %s: front tab's first contentful paint" % distance, "ebay-" + distance,
     "front_paint", "0.8x", "Chromium's", "ebay-" + distance, "chromium"),
    ("direct %s: front tab with the others loading" % distance, "ebay-" + distance,
     "front_loaded", "1.1x", "the front tab alone", "ebay-%s-front" % distance, "vendrake"),
    ("direct %s: PSS with nine pages" % distance, "ebay-" + distance, "pss_results", "0.5x",
     "Chromium's", "ebay-" + distance, "chromium"),
))


def targets(runs):
    rows = []

    def row(text, value, limit, shown):
        if value is None or limit is None:
            verdict = "not measured"
        else:
            verdict = "met" if value <= limit else "not met"
        rows.append("| %s | %s | %s |" % (text, shown, verdict))

    for label, workload, key, limit in ABSOLUTE_TARGETS:
        value, unit = med(runs[workload]["vendrake"], key), UNITS[key]
        row("%s <= %g %s" % (label, limit, unit), value, limit,
            "%s %s" % (fmt(value, unit), unit))
    for label, workload, key, factor, other_label, other_load, other in RELATIVE_TARGETS:
        value, unit = med(runs[workload]["vendrake"], key), UNITS[key]
        base = med(runs[other_load][other], key)
        times = float(fractions.Fraction(factor.rstrip("x")))
        row("%s <= %s %s" % (label, factor, other_label), value,
            base * times if base else None,
            "%s %s vs %s x %s %s" % (fmt(value, unit), unit, factor.rstrip("x"),
                                     fmt(base, unit), unit))
    return "| target (medians) | measured | |\n|---|---|---|\n" + "\n".join(rows)


def command_output(args):
    try:
        return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=20).stdout.decode().strip()
    except (OSError, subprocess.TimeoutExpired):
        return ""


def machine_description(ctx):
    model = ""
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as f:
        mem_kb = int(f.readline().split()[1])
    webkit = command_output(["pkg-config", "--modversion", "webkit2gtk-4.1"])
    chromium = command_output([ctx.chromium, "--version"]) if ctx.chromium else ""
    return ("machine: %d CPUs (%s), %.1f GiB memory; WebKitGTK %s; %s"
            % (len(os.sched_getaffinity(0)), model, mem_kb / 1024 / 1024, webkit or "?",
               chromium.splitlines()[0] if chromium else "Chromium not used"))
