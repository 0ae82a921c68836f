"""The walk of folders that ``pixdim --recursive`` makes, and the record
lines of what it finds, for local paths and for fsspec URLs.

The walk gives the JPEG files beneath a folder depth first: each folder's
entries sorted as the program sorts names, a subfolder's files standing at
its place.  A file counts where its name ends in one of the program's JPEG
extensions, in any letter case (a link to such a file counts too); a
folder is entered where it is no link.  Hidden entries (a name that begins
with ".") are passed over, and so is a folder that is one of its own
ancestors.  A folder that cannot be read stands at its place as an
"inaccessible" record.

Local paths are bytes, as the system stores them; URLs are str.  Names are
ordered by their text in code page 932 (the locale's characters, a
character that code page lacks and a byte that is no character each
becoming "?"), compared with "A"-"Z" folded onto "a"-"z", then by that
text's bytes, then by the stored bytes.
"""

import concurrent.futures
import os
import urllib.parse

from . import _pixdim

JPEG_EXTENSIONS = frozenset(
    (b"jpg", b"jpeg", b"jpe", b"jfif", b"jfi", b"jif", b"jps", b"mpo"))

# Record lines of URLs are read on threads: each read waits on the server.
URL_THREADS = 16


class UnreadableFolder:
    """A folder the walk could not read, at its place among the files."""

    __slots__ = ("path",)

    def __init__(self, path):
        self.path = path

    def __reduce__(self):
        return (UnreadableFolder, (self.path,))

    def __eq__(self, other):
        return isinstance(other, UnreadableFolder) and other.path == self.path

    def __hash__(self):
        return hash(self.path)

    def __repr__(self):
        return f"UnreadableFolder({self.path!r})"


def has_jpeg_extension(name):
    """True where the bytes after the name's last "." are a JPEG extension."""
    dot = name.rfind(b".")
    return dot >= 0 and name[dot + 1:].lower() in JPEG_EXTENSIONS


def program_text(name):
    """The code page 932 text of a stored name (bytes)."""
    return name if name.isascii() else _pixdim.program_text(name)


def order_key(name):
    """The walk's order of names within one folder."""
    text = program_text(name)
    return (text.lower(), text, name)


def joined(path, name):
    """A name joined to its folder's path, with one separator between."""
    return path + name if not path or path.endswith(b"/") else path + b"/" + name


# ---- Listings ------------------------------------------------------------

def list_local(path):
    """The folder's entries in the walk's order, as (path, is_folder), and
    its identity; None where it cannot be read."""
    kept = []
    try:
        with os.scandir(path) as entries:
            for entry in entries:
                name = entry.name
                if name.startswith(b"."):
                    continue
                if entry.is_dir(follow_symlinks=False):
                    kept.append((order_key(name), joined(path, name), True))
                elif has_jpeg_extension(name) and entry.is_file():
                    kept.append((order_key(name), joined(path, name), False))
        status = os.stat(path)
    except OSError:
        return None
    kept.sort(key=lambda entry: entry[0])
    return [(child, folder) for _, child, folder in kept], (status.st_dev, status.st_ino)


def filesystem_of(url):
    """The fsspec file system of a URL (fsspec keeps one per protocol and
    options) and the URL's path within it."""
    import fsspec.core
    return fsspec.core.url_to_fs(url)


def _entry_name(url, protocol):
    """The stored bytes of an entry's name: the last part of its URL, with
    HTTP's percent escapes undone."""
    last = url.rstrip("/").rsplit("/", 1)[-1]
    if protocol in ("http", "https"):
        return urllib.parse.unquote_to_bytes(last)
    return last.encode("utf-8", "surrogateescape")


def _entry_url(filesystem, name):
    return name if "://" in name else filesystem.unstrip_protocol(name)


# What list_url gives for a folder URL that names nothing.
MISSING = "missing"


def list_url(url):
    """list_local for a folder URL, or MISSING.  A listing has no
    identity: a folder that lists the same names as one of its ancestors
    is taken for a link to it."""
    protocol = url.split("://", 1)[0]
    filesystem, path = filesystem_of(url)
    try:
        entries = filesystem.ls(path, detail=True)
    except FileNotFoundError:
        return MISSING
    except Exception:  # a server's refusal comes as any kind of error
        return None
    kept = []
    own = url.rstrip("/")
    for entry in entries:
        child = _entry_url(filesystem, entry["name"])
        if child.rstrip("/") == own:
            continue
        name = _entry_name(child, protocol)
        if not name or name.startswith(b"."):
            continue
        if entry.get("type") == "directory":
            if not child.endswith("/"):
                child += "/"
            kept.append((order_key(name), child, True))
        elif has_jpeg_extension(name):
            kept.append((order_key(name), child, False))
    kept.sort(key=lambda entry: entry[0])
    return [(child, folder) for _, child, folder in kept], tuple(key for key, _, _ in kept)


def is_url(path):
    return isinstance(path, str)


def listing(path):
    return list_url(path) if is_url(path) else list_local(path)


def is_folder(path):
    """Whether a path the caller named is a folder to walk: a local folder
    (links followed); a URL that ends in "/" (HTTP), or that the file
    system calls a directory."""
    if not is_url(path):
        return os.path.isdir(path)
    if path.split("://", 1)[0] in ("http", "https"):
        return path.endswith("/")
    filesystem, stripped = filesystem_of(path)
    try:
        return filesystem.isdir(stripped)
    except Exception:
        return False


# ---- Units of a walk -------------------------------------------------------
#
# A walk is planned as a sequence of units in the walk's order: a file's
# path, an UnreadableFolder, or a Folder to walk whole.  Any run of units
# can be walked anywhere: walk_units gives their files in order.

class Folder:
    """A folder to walk, with the identities of the folders above it."""

    __slots__ = ("path", "ancestry")

    def __init__(self, path, ancestry=()):
        self.path = path
        self.ancestry = ancestry

    def __reduce__(self):
        return (Folder, (self.path, self.ancestry))

    def __repr__(self):
        return f"Folder({self.path!r})"


def expand(folder):
    """The units a folder holds, one level down: its files, its subfolders
    as Folders, or the folder as an UnreadableFolder; nothing for a folder
    that repeats an ancestor."""
    listed = listing(folder.path)
    if listed is MISSING:
        # A URL named on the command line is a file where it is no folder
        # (its record says it is missing); one that a listing named is a
        # folder that cannot be read.
        return [folder.path] if not folder.ancestry else [UnreadableFolder(folder.path)]
    if listed is None:
        return [UnreadableFolder(folder.path)]
    entries, identity = listed
    if identity in folder.ancestry:
        return []
    ancestry = folder.ancestry + (identity,)
    return [Folder(child, ancestry) if is_folder_entry else child
            for child, is_folder_entry in entries]


def walk_units(units):
    """The files and unreadable folders of the units, in the walk's order."""
    found = []
    for unit in units:
        if not isinstance(unit, Folder):
            found.append(unit)
            continue
        stack = [iter([unit])]
        while stack:
            entry = next(stack[-1], None)
            if entry is None:
                stack.pop()
            elif isinstance(entry, Folder):
                stack.append(iter(expand(entry)))
            else:
                found.append(entry)
    return found


def units_of_arguments(paths):
    """The units of the paths a command line names: a folder to walk, or the
    path itself (which may name no file: its record says so)."""
    return [Folder(path) if is_folder(path) else path for path in paths]


# ---- Record lines ----------------------------------------------------------

def _url_record_line(url):
    filesystem, path = filesystem_of(url)
    try:
        # The length first (HTTP: one HEAD request), which the file then
        # takes as given; an empty file is opened as no stream of bytes.
        size = filesystem.info(path).get("size")
        size = size if isinstance(size, int) and size >= 0 else None
        stream = filesystem.open(path, "rb", cache_type="none",
                                 **({"size": size} if size else {}))
    except FileNotFoundError:
        return _pixdim.error_record_line(url, "missing")
    except Exception:
        return _pixdim.error_record_line(url, "inaccessible")
    try:
        with stream:
            return _pixdim.stream_record_line(url, stream, size)
    except Exception:
        return _pixdim.error_record_line(url, "inaccessible")


def _url_record_lines(urls):
    if len(urls) == 1:
        return [_url_record_line(urls[0])]
    with concurrent.futures.ThreadPoolExecutor(min(URL_THREADS, len(urls))) as pool:
        return list(pool.map(_url_record_line, urls))


def record_text(items, jobs=None):
    """The --json record lines of found items (paths, URLs, unreadable
    folders), in order, as one UTF-8 text."""
    parts = []
    run = []

    def end_run():
        if not run:
            return
        if is_url(run[0]):
            parts.extend(_url_record_lines(run))
        else:
            parts.append(_pixdim.record_lines(run, jobs))
        run.clear()

    for item in items:
        if isinstance(item, UnreadableFolder):
            end_run()
            parts.append(_pixdim.error_record_line(item.path, "inaccessible"))
        else:
            if run and is_url(run[0]) != is_url(item):
                end_run()
            run.append(item)
    end_run()
    return b"".join(parts)
