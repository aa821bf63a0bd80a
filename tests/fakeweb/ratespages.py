"""The European Central Bank's daily euro reference rates, as the bank publishes them at
https://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml, for the tests of Vendrake's
"Together" view of compared sites.

``rates:<name>`` answers one of RATES_FILES: ``daily`` is the bank's file of RATES_DAY
with RATES; ``damaged`` is that file cut short, as a dropped connection leaves it.  The
bank's host answers ``rates:daily`` unless a test gives it another mode (``status:503``,
``reset`` or ``hang`` for a fetch that fails).
"""

RATES_HOST = "www.ecb.europa.eu"
RATES_PATH = "/stats/eurofxref/eurofxref-daily.xml"
RATES_DAY = "2026-03-13"
# Units of each currency for one euro.
RATES = (("USD", "1.0850"), ("JPY", "161.50"), ("GBP", "0.8400"), ("CHF", "0.9400"),
         ("AUD", "1.6500"), ("CAD", "1.4700"), ("INR", "90.100"), ("SGD", "1.4500"),
         ("SEK", "11.2000"))


def daily_file():
    cubes = "".join("\t\t\t<Cube currency='%s' rate='%s'/>\n" % row for row in RATES)
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gesmes:Envelope xmlns:gesmes=\"http://www.gesmes.org/xml/2002-08-01\" "
            "xmlns=\"http://www.ecb.int/vocabulary/2002-08-01/eurofxref\">\n"
            "\t<gesmes:subject>Reference rates</gesmes:subject>\n"
            "\t<gesmes:Sender>\n\t\t<gesmes:name>European Central Bank</gesmes:name>\n"
            "\t</gesmes:Sender>\n\t<Cube>\n\t\t<Cube time='%s'>\n%s\t\t</Cube>\n\t</Cube>\n"
            "</gesmes:Envelope>\n" % (RATES_DAY, cubes)).encode("utf-8")


def damaged_file():
    whole = daily_file()
    return whole[:len(whole) // 2]


RATES_FILES = {"daily": daily_file, "damaged": damaged_file}
