#!/usr/bin/env python3
"""Cochleagrams beyond one machine, with dask (Debian: python3-distributed, python3-soundfile).

The cochleagrams of many sound files, a file to a task on a dask.distributed cluster; and the
cochleagram of one signal too long for one task, cut into chunks that overlap by the bank's
settling length (dask.array.map_overlap), each chunk's bank starting from silence that much
earlier: the frames then differ from the whole signal's by less than the fraction asked of the
response's peak.

    python3 corpus.py FILE... [--workers N] [--scheduler ADDRESS] [--out DIR]

Without --scheduler it starts a LocalCluster of N processes on this machine. On a real cluster,
start `dask-scheduler` on one machine and `dask-worker ADDRESS` on each of the others (each with
bandcalc installed and the files at the same paths, or on a shared file system), then give
--scheduler ADDRESS (tcp://host:8786): the same code runs there. Writes, for each FILE, its
cochleagram as DIR/NAME.npz (values, centres_hz, times_s), or prints its shape.
"""
import argparse
import math
import os
import sys

import numpy

import bandcalc


def cochleagrams(paths, client, **options):
    """The cochleagram of each sound file in paths, one task each on client's cluster."""
    futures = client.map(bandcalc.cochleagram_of_file, paths, **options)
    return client.gather(futures)


def chunked_cochleagram(x, fs, chunk, fraction=1e-4, low=50.0, high=None, count=64,
                        window=0.025, hop=0.010, measure="rms", **options):
    """The cochleagram of the signal x (samples at fs) cut into chunks of about chunk samples for
    dask.array.map_overlap: each chunk's frames made by a bank of its own over the chunk and
    depth samples either side (zeros beyond the signal's ends, as a bank starts from silence),
    depth the longest settling length to fraction, rounded up to whole hops and at least a window:
    the frames within fraction of the response's peak of the whole signal's."""
    import dask.array

    top = 0.45 * fs if high is None else high

    def bank():
        return bandcalc.Filterbank(low, top, count, fs, analytic=measure == "envelope",
                                   **options)

    w, h = bandcalc.samples_of(window, fs), bandcalc.samples_of(hop, fs)
    settle = int(bank().settling_samples(fraction).max())
    depth = math.ceil(max(settle, w) / h) * h
    size = max(math.ceil(chunk / h) * h, depth)  # whole hops, and no smaller than the depth
    blocks = math.ceil(len(x) / size)
    padded = numpy.zeros(blocks * size)
    padded[:len(x)] = x

    def frames(part):
        values = bank().frames(part, window=window, hop=hop, measure=measure).values
        first = depth // h  # the frames that start within the chunk itself
        return values[:, first:first + size // h]

    lazy = dask.array.map_overlap(frames, dask.array.from_array(padded, chunks=size), depth=depth,
                                  boundary=0, trim=False, dtype=numpy.float64, new_axis=0,
                                  chunks=((count,), (size // h,) * blocks))
    values = lazy.compute()[:, :bandcalc.frame_count(len(x), w, h)]
    return bandcalc.Cochleagram(values, bank().centres_hz, numpy.arange(values.shape[1]) * h / fs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="+")
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--scheduler")
    parser.add_argument("--out")
    args = parser.parse_args()
    from dask.distributed import Client, LocalCluster
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        client = Client(LocalCluster(n_workers=args.workers, threads_per_worker=1,
                                     processes=True))
    with client:
        for path, c in zip(args.files, cochleagrams(args.files, client)):
            if args.out:
                name = os.path.splitext(os.path.basename(path))[0] + ".npz"
                numpy.savez(os.path.join(args.out, name), values=c.values,
                            centres_hz=c.centres_hz, times_s=c.times_s)
            else:
                print("%s: %d channels x %d frames" % (path, *c.values.shape))
    return 0


if __name__ == "__main__":
    sys.exit(main())
