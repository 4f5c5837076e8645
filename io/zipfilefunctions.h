// The zip library's file-function table over engine file streams: every zip archive is
// opened through it, so archives are read like any other file and never through the C
// library. Reads go through a small buffer because the zip library reads its headers a
// few bytes at a time. Writing is not supported and is a fatal error.
#pragma once

#include <ioapi.h>

/// Opens the file as an IO::FileStream (created directly, never redirected into an
/// archive) for reading; null when it cannot be opened. The mode is ignored.
voidpf vantris3_open_file_func(voidpf opaque, const char* filename, int mode);
/// Bytes read into the buffer; 0 for a null stream.
uLong vantris3_read_file_func(voidpf opaque, voidpf stream, void* buf, uLong size);
/// Fatal: the engine never writes zip archives.
uLong vantris3_write_file_func(voidpf opaque, voidpf stream, const void* buf, uLong size);
/// Current position; -1 for a null stream.
long vantris3_tell_file_func(voidpf opaque, voidpf stream);
/// Origins ZLIB_FILEFUNC_SEEK_SET / CUR / END; 0, or -1 for a null stream or another origin.
long vantris3_seek_file_func(voidpf opaque, voidpf stream, uLong offset, int origin);
/// Closes the stream and drops the reference held for the zip library; 0, -1 for null.
int vantris3_close_file_func(voidpf opaque, voidpf stream);
/// Always 0.
int vantris3_testerror_file_func(voidpf opaque, voidpf stream);

/// Fills the table with the functions above; its opaque value is null.
void vantris3_fill_filefunc(zlib_filefunc_def* def);
