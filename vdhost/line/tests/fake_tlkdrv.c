/* A line library for the binding's tests, written in C against the public header (which proves
 * that the header compiles as C). Each routine appends one line to a call log and answers a
 * result the test sets; the fake_ routines let the test read the log and post notices. Built a
 * second time without hst_close, to stand for an incomplete library. */
#if defined(_WIN32)
#include <windows.h>
#endif

#include <stdio.h>
#include <string.h>

#include "tlkdrv.h"

static char callLog[4096];
static int16_t nextResult;
static HstWindow noticeWindow;
static int32_t noticeMessage;

static void logCall(const char* line) {
    size_t used = strlen(callLog);
    snprintf(callLog + used, sizeof callLog - used, "%s\n", line);
}

static int16_t answer(void) {
    return nextResult;
}

/* The ID of a record as text, cut at its width. */
static void idText(const HstConnInfo* info, char out[HST_ID_LENGTH + 1]) {
    memcpy(out, info->htId, HST_ID_LENGTH);
    out[HST_ID_LENGTH] = '\0';
}

HST_EXPORT const char* fake_log(void) {
    return callLog;
}

HST_EXPORT void fake_reset(int16_t result) {
    callLog[0] = '\0';
    nextResult = result;
}

/* Posts a notice to the window named by hst_sethwnd, as the library does inside a call: on Windows
 * a window message, elsewhere a call of the sink. */
HST_EXPORT void fake_notify(int32_t value) {
    if (noticeWindow == 0) {
        return;
    }
#if defined(_WIN32)
    PostMessageW((HWND)noticeWindow, (UINT)noticeMessage, (WPARAM)value, 0);
#else
    HstMessageSink* sink = (HstMessageSink*)noticeWindow;
    sink->post(sink, noticeMessage, value);
#endif
}

HST_EXPORT int16_t HST_CALL hst_sethwnd(HstWindow window, int32_t message) {
    char line[64];
    noticeWindow = window;
    noticeMessage = message;
    snprintf(line, sizeof line, "sethwnd %d", (int)message);
    logCall(line);
    return answer();
}

HST_EXPORT int16_t HST_CALL hst_open(int16_t port, HstLineParam* p) {
    char line[128];
    snprintf(line, sizeof line, "open %d %d %d %d %d %d %d %d %d %d", port, (int)p->comSpeed,
             (int)p->dataLength, (int)p->parity, (int)p->stopBit, (int)p->linePrmA,
             (int)p->linePrmB, (int)p->linePrmC, (int)p->reserved1, (int)p->reserved2);
    logCall(line);
    return answer();
}

HST_EXPORT int16_t HST_CALL hst_idtblclr(void) {
    logCall("idtblclr");
    return answer();
}

HST_EXPORT int16_t HST_CALL hst_idtbladd(char* htId) {
    char line[64];
    snprintf(line, sizeof line, "idtbladd %s", htId);
    logCall(line);
    /* The library may overwrite the texts it is given; the host must not mind. */
    htId[0] = '#';
    return answer();
}

HST_EXPORT int16_t HST_CALL hst_polling(int32_t* value, int16_t boxCount) {
    char line[64];
    snprintf(line, sizeof line, "polling %d %d", (int)*value, boxCount);
    logCall(line);
    return answer();
}

static int16_t fillRecord(HstConnInfo* info, const char* name) {
    /* A full-width ID, without a closing NUL, as the library hands it over. */
    memcpy(info->htId, "AB&CD1", HST_ID_LENGTH);
    memcpy(info->extraText, "xy", 2);
    info->extraValue = 7;
    info->fileCount = 3;
    info->totalBytes = 4096;
    info->jobKind = HST_JOB_HOST_SENDS;
    info->sendKind = HST_SEND_AP_INSTALL;
    logCall(name);
    return answer();
}

HST_EXPORT int16_t HST_CALL hst_getcinffirst(HstConnInfo* info) {
    return fillRecord(info, "getcinffirst");
}

HST_EXPORT int16_t HST_CALL hst_getcinfnext(HstConnInfo* info) {
    return fillRecord(info, "getcinfnext");
}

static int16_t transfer(const char* name, char* path, HstConnInfo* info) {
    char id[HST_ID_LENGTH + 1];
    char line[512];
    idText(info, id);
    snprintf(line, sizeof line, "%s %s %s %d %d", name, path, id, (int)info->fileCount,
             (int)info->totalBytes);
    logCall(line);
    info->fileCount = 0;
    return answer();
}

HST_EXPORT int16_t HST_CALL hst_filerecv(char* directory, HstConnInfo* info) {
    return transfer("filerecv", directory, info);
}

HST_EXPORT int16_t HST_CALL hst_filesend(char* pattern, HstConnInfo* info) {
    return transfer("filesend", pattern, info);
}

HST_EXPORT int16_t HST_CALL hst_geterrinf(void) {
    logCall("geterrinf");
    return answer();
}

/* Fills the whole buffer without a closing NUL when asked to by result 1, as a faulty library
 * might; the host must still read no further than the buffer. */
HST_EXPORT int16_t HST_CALL hst_getcomfname(char* buffer) {
    logCall("getcomfname");
    if (nextResult == 1) {
        memset(buffer, 'N', HST_FILE_NAME_BUFFER);
    } else {
        strcpy(buffer, "DATA0001.DAT");
    }
    return 0;
}

HST_EXPORT int16_t HST_CALL hst_stopreq(void) {
    logCall("stopreq");
    return answer();
}

HST_EXPORT int16_t HST_CALL hst_disconnect(int16_t mode, HstConnInfo* info) {
    char id[HST_ID_LENGTH + 1];
    char line[64];
    idText(info, id);
    snprintf(line, sizeof line, "disconnect %d [%s]", mode, id);
    logCall(line);
    return answer();
}

#ifndef FAKE_TLKDRV_WITHOUT_CLOSE
HST_EXPORT int16_t HST_CALL hst_close(void) {
    logCall("close");
    return answer();
}
#endif
