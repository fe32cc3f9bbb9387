// SPDX-License-Identifier: MIT
// Written by frame/error_texts.py from the GNU C library's strerror; do not edit. Rows of
// frame/error_text.cpp's table: each error number Linux's <cerrno> names and its text, under
// the host's name for it, or where the host's C library has none, unnamed_error plus the
// Linux number.
#ifdef EPERM
{EPERM, "Operation not permitted"},
#else
{unnamed_error + 1, "Operation not permitted"},
#endif
#ifdef ENOENT
{ENOENT, "No such file or directory"},
#else
{unnamed_error + 2, "No such file or directory"},
#endif
#ifdef ESRCH
{ESRCH, "No such process"},
#else
{unnamed_error + 3, "No such process"},
#endif
#ifdef EINTR
{EINTR, "Interrupted system call"},
#else
{unnamed_error + 4, "Interrupted system call"},
#endif
#ifdef EIO
{EIO, "Input/output error"},
#else
{unnamed_error + 5, "Input/output error"},
#endif
#ifdef ENXIO
{ENXIO, "No such device or address"},
#else
{unnamed_error + 6, "No such device or address"},
#endif
#ifdef E2BIG
{E2BIG, "Argument list too long"},
#else
{unnamed_error + 7, "Argument list too long"},
#endif
#ifdef ENOEXEC
{ENOEXEC, "Exec format error"},
#else
{unnamed_error + 8, "Exec format error"},
#endif
#ifdef EBADF
{EBADF, "Bad file descriptor"},
#else
{unnamed_error + 9, "Bad file descriptor"},
#endif
#ifdef ECHILD
{ECHILD, "No child processes"},
#else
{unnamed_error + 10, "No child processes"},
#endif
#ifdef EAGAIN
{EAGAIN, "Resource temporarily unavailable"},
#else
{unnamed_error + 11, "Resource temporarily unavailable"},
#endif
#ifdef EWOULDBLOCK
{EWOULDBLOCK, "Resource temporarily unavailable"},
#endif
#ifdef ENOMEM
{ENOMEM, "Cannot allocate memory"},
#else
{unnamed_error + 12, "Cannot allocate memory"},
#endif
#ifdef EACCES
{EACCES, "Permission denied"},
#else
{unnamed_error + 13, "Permission denied"},
#endif
#ifdef EFAULT
{EFAULT, "Bad address"},
#else
{unnamed_error + 14, "Bad address"},
#endif
#ifdef ENOTBLK
{ENOTBLK, "Block device required"},
#else
{unnamed_error + 15, "Block device required"},
#endif
#ifdef EBUSY
{EBUSY, "Device or resource busy"},
#else
{unnamed_error + 16, "Device or resource busy"},
#endif
#ifdef EEXIST
{EEXIST, "File exists"},
#else
{unnamed_error + 17, "File exists"},
#endif
#ifdef EXDEV
{EXDEV, "Invalid cross-device link"},
#else
{unnamed_error + 18, "Invalid cross-device link"},
#endif
#ifdef ENODEV
{ENODEV, "No such device"},
#else
{unnamed_error + 19, "No such device"},
#endif
#ifdef ENOTDIR
{ENOTDIR, "Not a directory"},
#else
{unnamed_error + 20, "Not a directory"},
#endif
#ifdef EISDIR
{EISDIR, "Is a directory"},
#else
{unnamed_error + 21, "Is a directory"},
#endif
#ifdef EINVAL
{EINVAL, "Invalid argument"},
#else
{unnamed_error + 22, "Invalid argument"},
#endif
#ifdef ENFILE
{ENFILE, "Too many open files in system"},
#else
{unnamed_error + 23, "Too many open files in system"},
#endif
#ifdef EMFILE
{EMFILE, "Too many open files"},
#else
{unnamed_error + 24, "Too many open files"},
#endif
#ifdef ENOTTY
{ENOTTY, "Inappropriate ioctl for device"},
#else
{unnamed_error + 25, "Inappropriate ioctl for device"},
#endif
#ifdef ETXTBSY
{ETXTBSY, "Text file busy"},
#else
{unnamed_error + 26, "Text file busy"},
#endif
#ifdef EFBIG
{EFBIG, "File too large"},
#else
{unnamed_error + 27, "File too large"},
#endif
#ifdef ENOSPC
{ENOSPC, "No space left on device"},
#else
{unnamed_error + 28, "No space left on device"},
#endif
#ifdef ESPIPE
{ESPIPE, "Illegal seek"},
#else
{unnamed_error + 29, "Illegal seek"},
#endif
#ifdef EROFS
{EROFS, "Read-only file system"},
#else
{unnamed_error + 30, "Read-only file system"},
#endif
#ifdef EMLINK
{EMLINK, "Too many links"},
#else
{unnamed_error + 31, "Too many links"},
#endif
#ifdef EPIPE
{EPIPE, "Broken pipe"},
#else
{unnamed_error + 32, "Broken pipe"},
#endif
#ifdef EDOM
{EDOM, "Numerical argument out of domain"},
#else
{unnamed_error + 33, "Numerical argument out of domain"},
#endif
#ifdef ERANGE
{ERANGE, "Numerical result out of range"},
#else
{unnamed_error + 34, "Numerical result out of range"},
#endif
#ifdef EDEADLK
{EDEADLK, "Resource deadlock avoided"},
#else
{unnamed_error + 35, "Resource deadlock avoided"},
#endif
#ifdef EDEADLOCK
{EDEADLOCK, "Resource deadlock avoided"},
#endif
#ifdef ENAMETOOLONG
{ENAMETOOLONG, "File name too long"},
#else
{unnamed_error + 36, "File name too long"},
#endif
#ifdef ENOLCK
{ENOLCK, "No locks available"},
#else
{unnamed_error + 37, "No locks available"},
#endif
#ifdef ENOSYS
{ENOSYS, "Function not implemented"},
#else
{unnamed_error + 38, "Function not implemented"},
#endif
#ifdef ENOTEMPTY
{ENOTEMPTY, "Directory not empty"},
#else
{unnamed_error + 39, "Directory not empty"},
#endif
#ifdef ELOOP
{ELOOP, "Too many levels of symbolic links"},
#else
{unnamed_error + 40, "Too many levels of symbolic links"},
#endif
#ifdef ENOMSG
{ENOMSG, "No message of desired type"},
#else
{unnamed_error + 42, "No message of desired type"},
#endif
#ifdef EIDRM
{EIDRM, "Identifier removed"},
#else
{unnamed_error + 43, "Identifier removed"},
#endif
#ifdef ECHRNG
{ECHRNG, "Channel number out of range"},
#else
{unnamed_error + 44, "Channel number out of range"},
#endif
#ifdef EL2NSYNC
{EL2NSYNC, "Level 2 not synchronized"},
#else
{unnamed_error + 45, "Level 2 not synchronized"},
#endif
#ifdef EL3HLT
{EL3HLT, "Level 3 halted"},
#else
{unnamed_error + 46, "Level 3 halted"},
#endif
#ifdef EL3RST
{EL3RST, "Level 3 reset"},
#else
{unnamed_error + 47, "Level 3 reset"},
#endif
#ifdef ELNRNG
{ELNRNG, "Link number out of range"},
#else
{unnamed_error + 48, "Link number out of range"},
#endif
#ifdef EUNATCH
{EUNATCH, "Protocol driver not attached"},
#else
{unnamed_error + 49, "Protocol driver not attached"},
#endif
#ifdef ENOCSI
{ENOCSI, "No CSI structure available"},
#else
{unnamed_error + 50, "No CSI structure available"},
#endif
#ifdef EL2HLT
{EL2HLT, "Level 2 halted"},
#else
{unnamed_error + 51, "Level 2 halted"},
#endif
#ifdef EBADE
{EBADE, "Invalid exchange"},
#else
{unnamed_error + 52, "Invalid exchange"},
#endif
#ifdef EBADR
{EBADR, "Invalid request descriptor"},
#else
{unnamed_error + 53, "Invalid request descriptor"},
#endif
#ifdef EXFULL
{EXFULL, "Exchange full"},
#else
{unnamed_error + 54, "Exchange full"},
#endif
#ifdef ENOANO
{ENOANO, "No anode"},
#else
{unnamed_error + 55, "No anode"},
#endif
#ifdef EBADRQC
{EBADRQC, "Invalid request code"},
#else
{unnamed_error + 56, "Invalid request code"},
#endif
#ifdef EBADSLT
{EBADSLT, "Invalid slot"},
#else
{unnamed_error + 57, "Invalid slot"},
#endif
#ifdef EBFONT
{EBFONT, "Bad font file format"},
#else
{unnamed_error + 59, "Bad font file format"},
#endif
#ifdef ENOSTR
{ENOSTR, "Device not a stream"},
#else
{unnamed_error + 60, "Device not a stream"},
#endif
#ifdef ENODATA
{ENODATA, "No data available"},
#else
{unnamed_error + 61, "No data available"},
#endif
#ifdef ETIME
{ETIME, "Timer expired"},
#else
{unnamed_error + 62, "Timer expired"},
#endif
#ifdef ENOSR
{ENOSR, "Out of streams resources"},
#else
{unnamed_error + 63, "Out of streams resources"},
#endif
#ifdef ENONET
{ENONET, "Machine is not on the network"},
#else
{unnamed_error + 64, "Machine is not on the network"},
#endif
#ifdef ENOPKG
{ENOPKG, "Package not installed"},
#else
{unnamed_error + 65, "Package not installed"},
#endif
#ifdef EREMOTE
{EREMOTE, "Object is remote"},
#else
{unnamed_error + 66, "Object is remote"},
#endif
#ifdef ENOLINK
{ENOLINK, "Link has been severed"},
#else
{unnamed_error + 67, "Link has been severed"},
#endif
#ifdef EADV
{EADV, "Advertise error"},
#else
{unnamed_error + 68, "Advertise error"},
#endif
#ifdef ESRMNT
{ESRMNT, "Srmount error"},
#else
{unnamed_error + 69, "Srmount error"},
#endif
#ifdef ECOMM
{ECOMM, "Communication error on send"},
#else
{unnamed_error + 70, "Communication error on send"},
#endif
#ifdef EPROTO
{EPROTO, "Protocol error"},
#else
{unnamed_error + 71, "Protocol error"},
#endif
#ifdef EMULTIHOP
{EMULTIHOP, "Multihop attempted"},
#else
{unnamed_error + 72, "Multihop attempted"},
#endif
#ifdef EDOTDOT
{EDOTDOT, "RFS specific error"},
#else
{unnamed_error + 73, "RFS specific error"},
#endif
#ifdef EBADMSG
{EBADMSG, "Bad message"},
#else
{unnamed_error + 74, "Bad message"},
#endif
#ifdef EOVERFLOW
{EOVERFLOW, "Value too large for defined data type"},
#else
{unnamed_error + 75, "Value too large for defined data type"},
#endif
#ifdef ENOTUNIQ
{ENOTUNIQ, "Name not unique on network"},
#else
{unnamed_error + 76, "Name not unique on network"},
#endif
#ifdef EBADFD
{EBADFD, "File descriptor in bad state"},
#else
{unnamed_error + 77, "File descriptor in bad state"},
#endif
#ifdef EREMCHG
{EREMCHG, "Remote address changed"},
#else
{unnamed_error + 78, "Remote address changed"},
#endif
#ifdef ELIBACC
{ELIBACC, "Can not access a needed shared library"},
#else
{unnamed_error + 79, "Can not access a needed shared library"},
#endif
#ifdef ELIBBAD
{ELIBBAD, "Accessing a corrupted shared library"},
#else
{unnamed_error + 80, "Accessing a corrupted shared library"},
#endif
#ifdef ELIBSCN
{ELIBSCN, ".lib section in a.out corrupted"},
#else
{unnamed_error + 81, ".lib section in a.out corrupted"},
#endif
#ifdef ELIBMAX
{ELIBMAX, "Attempting to link in too many shared libraries"},
#else
{unnamed_error + 82, "Attempting to link in too many shared libraries"},
#endif
#ifdef ELIBEXEC
{ELIBEXEC, "Cannot exec a shared library directly"},
#else
{unnamed_error + 83, "Cannot exec a shared library directly"},
#endif
#ifdef EILSEQ
{EILSEQ, "Invalid or incomplete multibyte or wide character"},
#else
{unnamed_error + 84, "Invalid or incomplete multibyte or wide character"},
#endif
#ifdef ERESTART
{ERESTART, "Interrupted system call should be restarted"},
#else
{unnamed_error + 85, "Interrupted system call should be restarted"},
#endif
#ifdef ESTRPIPE
{ESTRPIPE, "Streams pipe error"},
#else
{unnamed_error + 86, "Streams pipe error"},
#endif
#ifdef EUSERS
{EUSERS, "Too many users"},
#else
{unnamed_error + 87, "Too many users"},
#endif
#ifdef ENOTSOCK
{ENOTSOCK, "Socket operation on non-socket"},
#else
{unnamed_error + 88, "Socket operation on non-socket"},
#endif
#ifdef EDESTADDRREQ
{EDESTADDRREQ, "Destination address required"},
#else
{unnamed_error + 89, "Destination address required"},
#endif
#ifdef EMSGSIZE
{EMSGSIZE, "Message too long"},
#else
{unnamed_error + 90, "Message too long"},
#endif
#ifdef EPROTOTYPE
{EPROTOTYPE, "Protocol wrong type for socket"},
#else
{unnamed_error + 91, "Protocol wrong type for socket"},
#endif
#ifdef ENOPROTOOPT
{ENOPROTOOPT, "Protocol not available"},
#else
{unnamed_error + 92, "Protocol not available"},
#endif
#ifdef EPROTONOSUPPORT
{EPROTONOSUPPORT, "Protocol not supported"},
#else
{unnamed_error + 93, "Protocol not supported"},
#endif
#ifdef ESOCKTNOSUPPORT
{ESOCKTNOSUPPORT, "Socket type not supported"},
#else
{unnamed_error + 94, "Socket type not supported"},
#endif
#ifdef EOPNOTSUPP
{EOPNOTSUPP, "Operation not supported"},
#else
{unnamed_error + 95, "Operation not supported"},
#endif
#ifdef ENOTSUP
{ENOTSUP, "Operation not supported"},
#endif
#ifdef EPFNOSUPPORT
{EPFNOSUPPORT, "Protocol family not supported"},
#else
{unnamed_error + 96, "Protocol family not supported"},
#endif
#ifdef EAFNOSUPPORT
{EAFNOSUPPORT, "Address family not supported by protocol"},
#else
{unnamed_error + 97, "Address family not supported by protocol"},
#endif
#ifdef EADDRINUSE
{EADDRINUSE, "Address already in use"},
#else
{unnamed_error + 98, "Address already in use"},
#endif
#ifdef EADDRNOTAVAIL
{EADDRNOTAVAIL, "Cannot assign requested address"},
#else
{unnamed_error + 99, "Cannot assign requested address"},
#endif
#ifdef ENETDOWN
{ENETDOWN, "Network is down"},
#else
{unnamed_error + 100, "Network is down"},
#endif
#ifdef ENETUNREACH
{ENETUNREACH, "Network is unreachable"},
#else
{unnamed_error + 101, "Network is unreachable"},
#endif
#ifdef ENETRESET
{ENETRESET, "Network dropped connection on reset"},
#else
{unnamed_error + 102, "Network dropped connection on reset"},
#endif
#ifdef ECONNABORTED
{ECONNABORTED, "Software caused connection abort"},
#else
{unnamed_error + 103, "Software caused connection abort"},
#endif
#ifdef ECONNRESET
{ECONNRESET, "Connection reset by peer"},
#else
{unnamed_error + 104, "Connection reset by peer"},
#endif
#ifdef ENOBUFS
{ENOBUFS, "No buffer space available"},
#else
{unnamed_error + 105, "No buffer space available"},
#endif
#ifdef EISCONN
{EISCONN, "Transport endpoint is already connected"},
#else
{unnamed_error + 106, "Transport endpoint is already connected"},
#endif
#ifdef ENOTCONN
{ENOTCONN, "Transport endpoint is not connected"},
#else
{unnamed_error + 107, "Transport endpoint is not connected"},
#endif
#ifdef ESHUTDOWN
{ESHUTDOWN, "Cannot send after transport endpoint shutdown"},
#else
{unnamed_error + 108, "Cannot send after transport endpoint shutdown"},
#endif
#ifdef ETOOMANYREFS
{ETOOMANYREFS, "Too many references: cannot splice"},
#else
{unnamed_error + 109, "Too many references: cannot splice"},
#endif
#ifdef ETIMEDOUT
{ETIMEDOUT, "Connection timed out"},
#else
{unnamed_error + 110, "Connection timed out"},
#endif
#ifdef ECONNREFUSED
{ECONNREFUSED, "Connection refused"},
#else
{unnamed_error + 111, "Connection refused"},
#endif
#ifdef EHOSTDOWN
{EHOSTDOWN, "Host is down"},
#else
{unnamed_error + 112, "Host is down"},
#endif
#ifdef EHOSTUNREACH
{EHOSTUNREACH, "No route to host"},
#else
{unnamed_error + 113, "No route to host"},
#endif
#ifdef EALREADY
{EALREADY, "Operation already in progress"},
#else
{unnamed_error + 114, "Operation already in progress"},
#endif
#ifdef EINPROGRESS
{EINPROGRESS, "Operation now in progress"},
#else
{unnamed_error + 115, "Operation now in progress"},
#endif
#ifdef ESTALE
{ESTALE, "Stale file handle"},
#else
{unnamed_error + 116, "Stale file handle"},
#endif
#ifdef EUCLEAN
{EUCLEAN, "Structure needs cleaning"},
#else
{unnamed_error + 117, "Structure needs cleaning"},
#endif
#ifdef ENOTNAM
{ENOTNAM, "Not a XENIX named type file"},
#else
{unnamed_error + 118, "Not a XENIX named type file"},
#endif
#ifdef ENAVAIL
{ENAVAIL, "No XENIX semaphores available"},
#else
{unnamed_error + 119, "No XENIX semaphores available"},
#endif
#ifdef EISNAM
{EISNAM, "Is a named type file"},
#else
{unnamed_error + 120, "Is a named type file"},
#endif
#ifdef EREMOTEIO
{EREMOTEIO, "Remote I/O error"},
#else
{unnamed_error + 121, "Remote I/O error"},
#endif
#ifdef EDQUOT
{EDQUOT, "Disk quota exceeded"},
#else
{unnamed_error + 122, "Disk quota exceeded"},
#endif
#ifdef ENOMEDIUM
{ENOMEDIUM, "No medium found"},
#else
{unnamed_error + 123, "No medium found"},
#endif
#ifdef EMEDIUMTYPE
{EMEDIUMTYPE, "Wrong medium type"},
#else
{unnamed_error + 124, "Wrong medium type"},
#endif
#ifdef ECANCELED
{ECANCELED, "Operation canceled"},
#else
{unnamed_error + 125, "Operation canceled"},
#endif
#ifdef ENOKEY
{ENOKEY, "Required key not available"},
#else
{unnamed_error + 126, "Required key not available"},
#endif
#ifdef EKEYEXPIRED
{EKEYEXPIRED, "Key has expired"},
#else
{unnamed_error + 127, "Key has expired"},
#endif
#ifdef EKEYREVOKED
{EKEYREVOKED, "Key has been revoked"},
#else
{unnamed_error + 128, "Key has been revoked"},
#endif
#ifdef EKEYREJECTED
{EKEYREJECTED, "Key was rejected by service"},
#else
{unnamed_error + 129, "Key was rejected by service"},
#endif
#ifdef EOWNERDEAD
{EOWNERDEAD, "Owner died"},
#else
{unnamed_error + 130, "Owner died"},
#endif
#ifdef ENOTRECOVERABLE
{ENOTRECOVERABLE, "State not recoverable"},
#else
{unnamed_error + 131, "State not recoverable"},
#endif
#ifdef ERFKILL
{ERFKILL, "Operation not possible due to RF-kill"},
#else
{unnamed_error + 132, "Operation not possible due to RF-kill"},
#endif
#ifdef EHWPOISON
{EHWPOISON, "Memory page has hardware error"},
#else
{unnamed_error + 133, "Memory page has hardware error"},
#endif
