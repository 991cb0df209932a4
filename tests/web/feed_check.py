"""The iCalendar feed read by python3-icalendar: tevo's feed of a whole year of
the shipped almanac, and of single days of it, against its JSON report of the
same days.

    feed_check.py TEVO LIBRARY_PATTERN YEAR ARTIFACTS

Every event of the JSON report is one VEVENT, dated all day on its day, with
its text as SUMMARY, its kind as CATEGORIES, a DTSTAMP, and a UID of its own;
the feed of a single day names each of its events with the UID the year's feed
gave it.
"""
import datetime
import json
import subprocess
import sys

import icalendar

tevo, pattern, year, artifacts = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
first = datetime.date(year, 1, 1)
days = (datetime.date(year + 1, 1, 1) - first).days


def run(*arguments):
    return subprocess.run([tevo, "-lib:" + pattern, *arguments], check=True,
                          capture_output=True).stdout


def feed(start, ahead):
    arguments = ["-f" + start.isoformat(), "+ics"] + (["+a%d" % ahead] if ahead else [])
    text = run(*arguments)
    calendar = icalendar.Calendar.from_ical(text)
    return text, [event for event in calendar.walk("VEVENT")]


failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


text, year_events = feed(first, days - 1)
with open(artifacts + "/feed-%d.ics" % year, "wb") as out:
    out.write(text)
check(all(len(line) <= 75 for line in text.split(b"\r\n")), "a line longer than 75 octets")
check(text.endswith(b"END:VCALENDAR\r\n") and b"\n" not in text.replace(b"\r\n", b""),
      "a line not ended by CR LF")
report = json.loads(run("-f" + first.isoformat(), "+j", "+a%d" % (days - 1)))
# An event of 29 February shown on 1 March says so after its text.
expected = sorted({(e["date"], e["kind"], e["text"] + (" (29 February)" if "dated" in e else ""))
                   for e in report["events"]})
got = []
uids = {}
for event in year_events:
    start = event["DTSTART"].dt
    check(isinstance(start, datetime.date) and not isinstance(start, datetime.datetime),
          "DTSTART is no date: %s" % event["SUMMARY"])
    check(event["DTEND"].dt == start + datetime.timedelta(days=1), "DTEND is not the next day")
    check("DTSTAMP" in event, "no DTSTAMP")
    categories = event["CATEGORIES"].cats
    check(len(categories) == 1 and str(categories[0]) in ("birthday", "anniversary", "reminder"),
          "CATEGORIES: %s" % categories)
    uid = str(event["UID"])
    check(uid not in uids, "the UID %s twice" % uid)
    uids[uid] = start
    got.append((start.isoformat(), str(categories[0]), str(event["SUMMARY"])))
check(sorted(got) == expected, "the feed's events are not the report's: %d against %d" %
      (len(got), len(expected)))

# A single day's feed names its events as the year's does.
for month in range(1, 13):
    day = datetime.date(year, month, 1 + (month * 5) % 28)
    _, day_events = feed(day, 0)
    for event in day_events:
        check(uids.get(str(event["UID"])) == day,
              "%s: the UID of %s is not the year's" % (day, event["SUMMARY"]))

for failure in failures[:20]:
    print("FAILED: " + failure)
print("%d events of %d in the feed, %d failures" % (len(got), year, len(failures)))
sys.exit(1 if failures else 0)
