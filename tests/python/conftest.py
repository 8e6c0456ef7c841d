# With BANDCALC_TEST_HIDE_NUMPY=1 the tests run as on a machine without numpy: importing it fails.
import os
import sys

if os.environ.get("BANDCALC_TEST_HIDE_NUMPY") == "1":
    sys.modules["numpy"] = None
    sys.modules["pandas"] = None
