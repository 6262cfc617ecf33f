// The Node.js build's files as the native program sees them (linked in with --pre-js). The file
// system that reaches Node's own (emscripten's NODERAWFS) differs from the kernel's in three ways
// that the program would notice, each put right here before the program starts:
//   - every file it opens gets a position of its own, passed to each read and write, which a
//     pipe, a FIFO or a terminal refuses ("invalid seek"): only regular files and block devices
//     are seekable, and moving the position of anything else fails as lseek does (ESPIPE);
//   - it cuts each part of a path to 255 bytes, so that a longer name opens another file:
//     such a name is refused as the kernel refuses it (ENAMETOOLONG);
//   - Node puts /dev/null, opened for reading and writing, in place of a standard stream that
//     was closed when it started, so that writes to it seem to succeed: such a stream is closed
//     again, and its names (/dev/stdout, /dev/fd/1, /proc/self/fd/1) lead nowhere (EBADF).
Module.preRun = (Module.preRun || []).concat(function () {
  const fs = require("fs");
  const closed = new Set();

  // Node's stand-in for a standard stream closed at start, told from a /dev/null that the shell
  // connected by its way of opening: the shell opens it for writing or for reading alone.
  function standIn(fd) {
    try {
      if (fs.readlinkSync(`/proc/self/fd/${fd}`) !== "/dev/null") return false;
      const flags = /^flags:\s*([0-7]+)$/m.exec(fs.readFileSync(`/proc/self/fdinfo/${fd}`, "utf8"));
      return flags !== null && (parseInt(flags[1], 8) & 3) === 2;
    } catch (e) {
      return false;
    }
  }
  // The standard stream that a name stands for (the kernel's names for the process's own
  // descriptors), or -1.
  function standardStreamNamed(path) {
    const names = { "/dev/stdin": 0, "/dev/stdout": 1, "/dev/stderr": 2 };
    if (path in names) return names[path];
    const prefixes = ["/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/", `/proc/${process.pid}/fd/`];
    for (const prefix of prefixes)
      if (path.startsWith(prefix) && /^[0-2]$/.test(path.slice(prefix.length)))
        return Number(path.slice(prefix.length));
    return -1;
  }

  const createStandardStreams = FS.createStandardStreams;
  FS.createStandardStreams = function () {
    createStandardStreams.apply(this, arguments);
    for (const fd of [0, 1, 2]) {
      if (!standIn(fd)) continue;
      closed.add(fd);
      FS.closeStream(fd);
    }
  };

  const open = FS.open;
  FS.open = function (path) {
    if (typeof path === "string") {
      if (path.split("/").some((part) => Buffer.byteLength(part) > 255))
        throw new FS.ErrnoError(ERRNO_CODES.ENAMETOOLONG);
      if (closed.has(standardStreamNamed(path))) throw new FS.ErrnoError(ERRNO_CODES.EBADF);
    }
    const stream = open.apply(this, arguments);
    if (!stream.stream_ops) {
      const status = fs.fstatSync(stream.nfd);
      stream.seekable = status.isFile() || status.isBlockDevice();
    }
    return stream;
  };

  const llseek = FS.llseek;
  FS.llseek = function (stream) {
    if (!stream.stream_ops && !stream.seekable) throw new FS.ErrnoError(ERRNO_CODES.ESPIPE);
    return llseek.apply(this, arguments);
  };
});
