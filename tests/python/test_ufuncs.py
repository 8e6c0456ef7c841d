"""Tests of the ufuncs (bandcalc.ufuncs): the same bits as the plain conversions in each profile
and precision, numpy's machinery (broadcasting, out=, where=, dtype=, the invalid-value warning),
and the arrays numpy carries through them: dask stays lazy, xarray keeps dims and coordinates,
pandas keeps the index. Skipped, with the reason, where the extension or those packages are
missing."""
import warnings

import pytest

numpy = pytest.importorskip("numpy", reason="the ufuncs need numpy")
ufuncs = pytest.importorskip("bandcalc.ufuncs",
                             reason="the ufuncs' extension was not built (Python's or numpy's "
                                    "headers missing)")

import bandcalc  # noqa: E402

FUNCTIONS = ["erb_number", "erb_width", "frequency_of_erb_number", "frequency_of_erb_width"]
VALUES = {"erb_number": [0.0, 20.0, 1000.0, 19999.5], "erb_width": [0.0, 50.0, 1000.0, 8000.25],
          "frequency_of_erb_number": [0.5, 3.0, 15.5, 38.0],
          "frequency_of_erb_width": [30.0, 132.5, 1000.0, 2000.0]}


@pytest.mark.parametrize("profile", list(bandcalc.PROFILES))
@pytest.mark.parametrize("name", FUNCTIONS)
@pytest.mark.parametrize("dtype", [numpy.float32, numpy.float64])
def test_ufuncs_give_the_plain_conversions_bits(profile, name, dtype):
    typed = numpy.array(VALUES[name], dtype=dtype)
    got = getattr(ufuncs.of_profile(profile), name)(typed)
    want = getattr(bandcalc, name)(typed, profile=profile)
    assert got.dtype == dtype
    assert got.tobytes() == want.tobytes()


def test_numpy_machinery_broadcasts_writes_out_and_masks():
    grid = numpy.array([[100.0], [1000.0]]) * numpy.array([1.0, 2.0, 4.0])
    want = bandcalc.erb_number(grid.ravel()).reshape(grid.shape)
    assert numpy.array_equal(ufuncs.erb_number(grid), want)
    out = numpy.full(3, -1.0)
    ufuncs.erb_width(numpy.array([100.0, 200.0, 400.0]), out=out,
                     where=numpy.array([True, False, True]))
    assert out[1] == -1.0 and out[0] == bandcalc.erb_width(100.0)
    # a strided and reversed view, and in place
    a = numpy.array([50.0, 0.0, 500.0, 0.0, 5000.0])[::-2]
    assert numpy.array_equal(ufuncs.erb_number(a), bandcalc.erb_number(a.copy()))
    b = numpy.array([100.0, 1000.0])
    ufuncs.erb_number(b, out=b)
    assert numpy.array_equal(b, bandcalc.erb_number(numpy.array([100.0, 1000.0])))
    # dtype= chooses the loop; integers take float64 above 16 bits, float32 below, as numpy.sqrt
    assert ufuncs.erb_number(numpy.array([1000.0]), dtype=numpy.float32).dtype == numpy.float32
    assert ufuncs.erb_number(numpy.array([1000], dtype=numpy.int64)).dtype == numpy.float64
    assert ufuncs.erb_number(numpy.array([1000], dtype=numpy.int16)).dtype == numpy.float32
    assert ufuncs.erb_number(1000.0) == bandcalc.erb_number(1000.0)


def test_off_the_scale_is_not_a_number_with_numpys_warning():
    with pytest.warns(RuntimeWarning, match="invalid value encountered in erb_number"):
        got = ufuncs.erb_number(numpy.array([-1.0, 1000.0]))
    assert numpy.isnan(got[0]) and got[1] == bandcalc.erb_number(1000.0)
    with numpy.errstate(invalid="raise"), pytest.raises(FloatingPointError):
        ufuncs.frequency_of_erb_width(numpy.array([10.0], dtype=numpy.float32))
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # a not-a-number typed is quiet, and so is the library
        assert numpy.isnan(ufuncs.erb_number(numpy.array([numpy.nan, 1e300]))).tolist() == [
            True, False]


def test_dask_arrays_stay_lazy_until_computed():
    dask_array = pytest.importorskip("dask.array", reason="no dask (Debian: python3-dask)")
    typed = numpy.geomspace(20.0, 20000.0, 1000)
    lazy = dask_array.from_array(typed, chunks=100)
    for convert in (ufuncs.erb_number, bandcalc.erb_number):
        got = convert(lazy)
        assert isinstance(got, dask_array.Array)
        assert numpy.array_equal(got.compute(), bandcalc.erb_number(typed))
    # the rule of invalid=: "raise" when the block is computed, with the index in the whole array
    bad = typed.copy()
    bad[357] = -2.0
    got = bandcalc.erb_number(dask_array.from_array(bad, chunks=100))
    with pytest.raises(ValueError, match=r"index 357: .*\"-2\""):
        got.compute()
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        filled = bandcalc.erb_number(dask_array.from_array(bad, chunks=100), invalid="nan")
        assert numpy.isnan(filled.compute()[357])


def test_xarray_keeps_dims_and_coordinates():
    xarray = pytest.importorskip("xarray", reason="no xarray (Debian: python3-xarray)")
    da = xarray.DataArray(numpy.array([[100.0, 1000.0], [2000.0, 4000.0]]), dims=["t", "f"],
                          coords={"t": [0, 1], "f": ["a", "b"]}, name="hz")
    for got in (ufuncs.of_profile("slaney").erb_number(da),
                bandcalc.erb_number(da, profile="slaney")):
        assert got.dims == ("t", "f") and list(got.coords["f"].values) == ["a", "b"]
        assert numpy.array_equal(got.values,
                                 bandcalc.erb_number(da.values.ravel(),
                                                     profile="slaney").reshape(2, 2))
    with pytest.raises(ValueError, match=r"index \(1, 0\)"):
        bandcalc.frequency_of_erb_width(da.copy(data=numpy.array([[50.0, 60.0], [1.0, 70.0]])))
    pytest.importorskip("dask.array", reason="no dask (Debian: python3-dask)")
    chunked = bandcalc.erb_number(da.chunk({"t": 1}))
    assert chunked.chunks is not None and chunked.dims == ("t", "f")
    assert numpy.array_equal(chunked.compute().values, bandcalc.erb_number(da).values)


def test_pandas_keeps_the_index():
    pandas = pytest.importorskip("pandas", reason="no pandas (Debian: python3-pandas)")
    series = pandas.Series([100.0, 1000.0], index=["low", "high"])
    got = ufuncs.erb_width(series)
    assert list(got.index) == ["low", "high"]
    assert got.tolist() == [bandcalc.erb_width(100.0), bandcalc.erb_width(1000.0)]
