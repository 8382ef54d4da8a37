/* The line library's C interface: the routines a host calls to drive the serial line to the I/O
 * boxes, and the records that cross it. Any line library that exports these routines under these
 * names can serve the host; the host binds them by name at run time.
 *
 * Every routine answers a signed 16-bit value; a negative value is a failure, and HST_STOPPED is
 * the answer of the call under way when hst_stopreq was called. Texts pass as NUL-terminated
 * buffers in the system's code page, which the library may overwrite within their length. */
#ifndef TLKDRV_H
#define TLKDRV_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define HST_CALL __stdcall
#else
#define HST_CALL
#endif

/* Results. */
#define HST_OK 0
#define HST_LAST_RECORD (-3) /* hst_getcinf*: a record was read, and it is the cycle's last */
#define HST_STOPPED (-11)    /* the call ended because hst_stopreq was called */

/* The window message that carries progress notices; its value is the current job's percentage. */
#define HST_PROGRESS_MESSAGE 1050

/* Connection record values. */
#define HST_JOB_HT_SENDS 0     /* jobKind: the HT sends its files to the host */
#define HST_JOB_HOST_SENDS 1   /* jobKind: the host sends files to the HT */
#define HST_JOB_END 255        /* jobKind: the HT asks the host to end the run */
#define HST_SEND_AP_INSTALL 15 /* sendKind: the files sent are an application to install */
#define HST_ANY_HT_ID "&&&&&&" /* an accepted-ID table entry that accepts any HT */
#define HST_ID_LENGTH 6
#define HST_FILE_NAME_BUFFER 64 /* size of the buffer hst_getcomfname writes, NUL included */

/* Bits of the error word of the last job (hst_geterrinf). */
#define HST_ERR_PARITY 0x0001
#define HST_ERR_OVERRUN 0x0002
#define HST_ERR_FRAMING 0x0004
#define HST_ERR_BUFFER_FULL 0x0008
#define HST_ERR_FATAL 0x0010
#define HST_ERR_TIMEOUT 0x0100
#define HST_ERR_PROTOCOL 0x0400
#define HST_ERR_TRANSFER 0x0800
#define HST_ERR_FILE_OPEN 0x1000

/* The line parameters given to hst_open: nine signed 32-bit values, 36 bytes. */
typedef struct HstLineParam {
    int32_t comSpeed;   /* 0-4: 1200, 2400, 4800, 9600, 19200 bits per second */
    int32_t dataLength; /* 0: 8 data bits, 1: 7 data bits */
    int32_t parity;     /* 0 none, 1 odd, 2 even */
    int32_t stopBit;    /* 1 or 2 stop bits */
    int32_t linePrmA;   /* line library parameter, 30-300 (meaning: the library's documentation) */
    int32_t linePrmB;   /* line library parameter, 500-10000 */
    int32_t linePrmC;   /* line library parameter, 0-99 */
    int32_t reserved1;  /* 0 */
    int32_t reserved2;  /* 0 */
} HstLineParam;

/* One connected HT, 28 bytes with no padding. An empty record is 28 zero bytes. */
typedef struct HstConnInfo {
    char htId[HST_ID_LENGTH]; /* offset 0: the HT's ID, not NUL-terminated */
    char extraText[2];        /* offset 6 */
    int32_t extraValue;       /* offset 8 */
    int32_t fileCount;        /* offset 12: files the host sends (set before hst_filesend) */
    int32_t totalBytes;       /* offset 16: their total size in bytes */
    int32_t jobKind;          /* offset 20: HST_JOB_* */
    int32_t sendKind;         /* offset 24: HST_SEND_AP_INSTALL for an application install */
} HstConnInfo;

#if defined(_WIN32)
/* On Windows the window handle is the HWND; notices are posted window messages. */
typedef intptr_t HstWindow;
#else
/* On POSIX the window handle is the address of a sink that the host keeps alive until the program
 * ends. The library calls post (from the thread that called into it, inside a call under way) for
 * each notice; from post the host may call hst_getcomfname and hst_stopreq, and nothing else. */
typedef struct HstMessageSink {
    void (*post)(struct HstMessageSink* sink, int32_t message, int32_t value);
} HstMessageSink;
typedef intptr_t HstWindow; /* (intptr_t)(HstMessageSink*) */
#endif

/* Names the window that receives progress notices and their message number. Called once at
 * start-up, before any other routine. */
int16_t HST_CALL hst_sethwnd(HstWindow window, int32_t message);

/* Opens port 0 or 1 with the parameters. Negative: the line could not be opened. */
int16_t HST_CALL hst_open(int16_t port, HstLineParam* param);

/* Empties the table of HT IDs accepted at polling. */
int16_t HST_CALL hst_idtblclr(void);

/* Adds one 6-character ID to the accepted table; HST_ANY_HT_ID accepts any HT. */
int16_t HST_CALL hst_idtbladd(char* htId);

/* Polls I/O boxes 1 to boxCount (1-16) once. *value is 1 on the call. Above 0: that many HTs are
 * connected and their records can be read; 0 or below: none yet; HST_STOPPED: stopped. */
int16_t HST_CALL hst_polling(int32_t* value, int16_t boxCount);

/* Read the record of the first, then of each further connected HT of this cycle into *info.
 * HST_OK or HST_LAST_RECORD: read; HST_STOPPED: stopped; other negative: failed. */
int16_t HST_CALL hst_getcinffirst(HstConnInfo* info);
int16_t HST_CALL hst_getcinfnext(HstConnInfo* info);

/* Receives the HT's files into the directory. HST_STOPPED: stopped; other negative: failed. */
int16_t HST_CALL hst_filerecv(char* directory, HstConnInfo* info);

/* Sends the files the pattern (a directory followed by "*.*") matches to the HT; results as
 * hst_filerecv. */
int16_t HST_CALL hst_filesend(char* pattern, HstConnInfo* info);

/* The error word (HST_ERR_* bits) of the last job; 0 when it went well. */
int16_t HST_CALL hst_geterrinf(void);

/* Writes the name of the file being moved (empty when none) into a buffer of
 * HST_FILE_NAME_BUFFER bytes, NUL-terminated. */
int16_t HST_CALL hst_getcomfname(char* buffer);

/* Asks the call under way (or the next one) to end with HST_STOPPED. Safe to call from a notice. */
int16_t HST_CALL hst_stopreq(void);

/* mode 1 with an empty record: ends the polling cycle; mode 0 with one HT's record: releases that
 * HT. Negative when a release was not confirmed (the error word then has HST_ERR_RELEASE). */
int16_t HST_CALL hst_disconnect(int16_t mode, HstConnInfo* info);

/* Closes the line. */
int16_t HST_CALL hst_close(void);

/* ==== Extensions of our own line library, beyond the hst_ contract ====
 * Everything from here to the end of the section is ours: another line library neither sets nor
 * reads any of it, so a host that must work with one too keeps its own copies and checks them
 * against these where it is built with this header. */

/* Marks each routine a line library exports (with every other symbol hidden). */
#if defined(_WIN32)
#define HST_EXPORT __declspec(dllexport)
#else
#define HST_EXPORT __attribute__((visibility("default")))
#endif

/* More bits of the error word. */
#define HST_ERR_RELEASE 0x2000        /* hst_disconnect: a box did not confirm a release */
#define HST_ERR_PROTECTED_NAME 0x4000 /* a received name would replace a host's own file */

/* HstConnInfo.extraValue as our library fills it: the box address (1-16) in bits 0-7, by which
 * the jobs find the HT again; the number the HT gave its job (1-65535; 0 from an HT that numbers
 * none) in bits 8-23; bit 24 set when the HT says it has moved every file of that job. */
#define HST_EXTRA_BOX_MASK 0xFF
#define HST_EXTRA_JOB_NUMBER_SHIFT 8
#define HST_EXTRA_JOB_NUMBER_MASK 0xFFFF /* after the shift */
#define HST_EXTRA_DELIVERED_BIT 0x01000000

/* Environment variables the library reads, set by the host before hst_open; an empty value counts
 * as unset. */
/* The devices of ports 0 and 1; unset: /dev/ttyS0 and /dev/ttyS1, COM1 and COM2 on Windows. */
#define HST_ENV_PORT0 "TLKDRV_PORT0"
#define HST_ENV_PORT1 "TLKDRV_PORT1"
/* The names of the host's own files, separated by ':', in any letter case: a reception refuses
 * them and a send leaves them out, as it does every hidden name. The host that sets it lists all
 * of its files; one that sets nothing gets HST_DEFAULT_PROTECTED_NAMES, its settings and its HT
 * ID file under their usual names. */
#define HST_ENV_PROTECTED_NAMES "TLKDRV_PROTECTED_NAMES"
#define HST_DEFAULT_PROTECTED_NAMES "HOSTPC.INI:HOSTPCID.INF"
/* Anything but "0": a name received twice in one job is joined to its first copy, not replaced. */
#define HST_ENV_JOIN_REPEATED_NAMES "TLKDRV_JOIN_REPEATED_NAMES"
/* The file in which the library keeps the jobs it finished whose release no box confirmed yet;
 * unset: they are kept while the line is open only. */
#define HST_ENV_COMPLETED_JOBS "TLKDRV_COMPLETED_JOBS"

/* ==== End of our own extensions ==== */

#ifdef __cplusplus
}
#endif

#endif /* TLKDRV_H */
