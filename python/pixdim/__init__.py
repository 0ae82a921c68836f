"""The facts of JPEG files read from their headers alone, without decoding.

Every function gives the facts as a dict with the keys and values of one
record of ``pixdim --json``: "file" (the path functions only), "bytes",
"width", "height", "bits", "density" (a dict of "x", "y" and "unit", or
None), "ratio", "sof", "process", "format", "version", "error",
"message", "orientation" (the Exif orientation, 1-8, or None),
"display_width" and "display_height" (the sides as shown, swapped for
orientations 5-8), "check", "check_offset" and "trailing_bytes" (None:
these read the header alone, as --json does without --check), in this
order, and
"file_bytes" last for a name that is not UTF-8.  A file's content never raises: a file that is no JPEG file, or
whose header is cut short, gives the record's "error".

    inspect(data, file_size=None)     a header in memory
    inspect_file(path)                one file
    inspect_files(paths, jobs=None)   many files, in order, on threads
    inspect_stream(f, file_size=None) a binary file object, read as far as
                                      the header needs (fsspec's files)

``python3 -m pixdim.dask`` scans folders on a Dask cluster.
"""

from ._pixdim import (
    inspect,
    inspect_file,
    inspect_files,
    inspect_stream,
    version,
)

__version__ = version()
__all__ = ["inspect", "inspect_file", "inspect_files", "inspect_stream", "version"]
