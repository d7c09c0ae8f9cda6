# Reference dates of user_formats_test.cpp (DateOfSerialDay): day n after
# 30 December 1899 in Python's proleptic Gregorian calendar.
# Run: /usr/bin/python3 platform/text/tests/serial_dates.py
import datetime

ZERO = datetime.date(1899, 12, 30)
FIRST = datetime.date(1, 1, 1)
LAST = datetime.date(9999, 12, 31)
for n in [0, 1, 2, 59, 60, 61, 36525, 45000, 45351, 109574, -1, -36522, (FIRST - ZERO).days, (LAST - ZERO).days]:
    d = ZERO + datetime.timedelta(days=n)
    print("{%d, {%d, %d, %d}}," % (n, d.year, d.month, d.day))
