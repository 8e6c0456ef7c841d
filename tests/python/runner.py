"""Runs the package's tests where pytest is not installed (an interpreter with nothing but the
package): the test files of this folder, each test function once for every case of its
parametrize marks, with as much of pytest's interface as they use (mark.parametrize, mark.skipif,
raises, warns, skip, importorskip). Prints a line per failure and the counts; exits 1 on any
failure.

    python3 runner.py
"""
import contextlib
import importlib
import importlib.util
import itertools
import os
import re
import sys
import traceback
import warnings
import types


class Skipped(Exception):
    pass


def skip(reason=""):
    raise Skipped(reason)


def importorskip(name, reason=None):
    try:
        return importlib.import_module(name)
    except ImportError:
        raise Skipped(reason or "no %s" % name) from None


@contextlib.contextmanager
def warns(category, match=None):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        yield caught
    if not any(issubclass(w.category, category)
               and (match is None or re.search(match, str(w.message))) for w in caught):
        raise AssertionError("did not warn %s" % category.__name__)


class _Raised:
    value = None


@contextlib.contextmanager
def raises(error, match=None):
    raised = _Raised()
    try:
        yield raised
    except error as e:
        raised.value = e
        if match is not None and not re.search(match, str(e)):
            raise AssertionError("%r does not match %r" % (str(e), match)) from None
        return
    raise AssertionError("did not raise %s" % error.__name__)


class _Mark:
    @staticmethod
    def parametrize(names, cases):
        names = [n.strip() for n in names.split(",")]

        def mark(function):
            function.__dict__.setdefault("cases", []).insert(0, (names, list(cases)))
            return function
        return mark

    @staticmethod
    def skipif(condition, reason=""):
        def mark(function):
            if condition:
                function.skipped = reason
            return function
        return mark


pytest = types.ModuleType("pytest")
pytest.mark = _Mark()
pytest.raises = raises
pytest.skip = skip
pytest.importorskip = importorskip
pytest.warns = warns


def calls(function):
    """The keyword arguments of each case: the product of the parametrize marks."""
    marks = function.__dict__.get("cases", [])
    for combination in itertools.product(*(cases for _, cases in marks)):
        arguments = {}
        for (names, _), case in zip(marks, combination):
            values = case if len(names) > 1 else (case,)
            arguments.update(zip(names, values))
        yield arguments


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    sys.modules["pytest"] = pytest
    sys.path.insert(0, here)
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    for name in ["conftest"] + sorted(f[:-3] for f in os.listdir(here)
                                      if f.startswith("test_") and f.endswith(".py")):
        found = importlib.util.spec_from_file_location(name, os.path.join(here, name + ".py"))
        module = importlib.util.module_from_spec(found)
        try:
            found.loader.exec_module(module)
        except Skipped:  # a module that skips itself whole (importorskip at its top)
            counts["skipped"] += 1
            continue
        for test, function in vars(module).items():
            if not test.startswith("test_") or not callable(function):
                continue
            for arguments in calls(function):
                if getattr(function, "skipped", None) is not None:
                    counts["skipped"] += 1
                    continue
                try:
                    function(**arguments)
                    counts["passed"] += 1
                except Skipped:
                    counts["skipped"] += 1
                except Exception:  # a failure, reported with its case
                    counts["failed"] += 1
                    print("FAILED %s::%s %r" % (name, test, arguments))
                    traceback.print_exc()
    print("%(passed)d passed, %(failed)d failed, %(skipped)d skipped" % counts)
    return 1 if counts["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
