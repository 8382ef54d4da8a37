#pragma once

// Every text SendrikSMS shows an operator or writes for one: the names of its
// files and of its settings, the lines of its logs, the captions of its window
// and the texts of its message boxes. Operators and their scripts read these byte for byte, so
// they are kept here, once, exactly as the program has always written them.
//
// They are in UTF-8. The core hands its logs, counter captions and boxes
// texts in the system code page, so there each goes through SystemText
// (text_conversion.h); the window takes the others as UTF-8.
// A text cut into pieces has a number or a name of the run between them.

namespace sendrik::texts {

// Files.
inline constexpr char kListFileName[] = "sms.txt";
inline constexpr char kSettingsFileName[] = "Sendrik.INI";
inline constexpr char kDefaultLogFolder[] = "\\LOG";  // a "\" stands for the native separator
// Each is appended to the list's file name.
inline constexpr char kErrorLogSuffix[] = ".ERROR.Log";
inline constexpr char kSuccessLogSuffix[] = ".SUCCESS.Log";
inline constexpr char kTotalLogSuffix[] = ".TOTAL.Log";
inline constexpr char kUncertainLogSuffix[] = ".UNCERTAIN.Log";
inline constexpr char kDeliveryLogSuffix[] = ".DELIVERY.Log";
inline constexpr char kJournalSuffix[] = ".JOURNAL";
inline constexpr char kLockSuffix[] = ".lock";

// The sections and keys of Sendrik.INI.
inline constexpr char kServerSection[] = "Sendrik Server";
inline constexpr char kIpAddressKey[] = "IP Address";
inline constexpr char kPortKey[] = "Port";
inline constexpr char kLogSection[] = "LOG";
inline constexpr char kLogFolderKey[] = "Log Folder";
inline constexpr char kFileAppendKey[] = "File Append";
inline constexpr char kSuccessLogKey[] = "Success Log";
inline constexpr char kFailureLogKey[] = "Failure Log";
inline constexpr char kTotalLogKey[] = "Total Log";
inline constexpr char kLogTypeKey[] = "Log Type";
inline constexpr char kListSection[] = "LIST";
inline constexpr char kEncodingKey[] = "Encoding";

// Loading the list.
inline constexpr char kListMissing[] = "이 존재하지 않습니다.";  // after the list's file name
inline constexpr char kEntryCount[] = "전체 파일 개수 : ";
inline constexpr char kCapacityReached[] = "전송 목록이 최대 개수 ";
inline constexpr char kCapacityReachedCount[] = "개를 넘습니다. ";
inline constexpr char kCapacityReachedLine[] = "번째 줄부터는 읽지 않았습니다.";

// One entry's lines: the text handed over, then its answer.
inline constexpr char kSentPrefix[] = "전송된 문자열 : ";
inline constexpr char kAcceptedPrefix[] = "(전송 성공)  ";
inline constexpr char kUncertainPrefix[] = "(전송 미확인)  ";
inline constexpr char kRefusedPrefix[] = "(전송 실패 : ";
inline constexpr char kRefusedResultEnd[] = " ) ";

// The end of a run.
inline constexpr char kUncertainCount[] = "전송 미확인 ";
inline constexpr char kUncertainReason[] = "건 : 응답 전에 연결이 끊겼습니다, ";
inline constexpr char kUncertainSeeLog[] = " 참조";  // after the uncertain log's name
inline constexpr char kThrottledPauses[] = "SMSC 속도 제한 : 대기 ";
inline constexpr char kThrottledRetries[] = "회, 재전송 ";

// The SMS server's sessions.
inline constexpr char kSession[] = "세션 ";
inline constexpr char kPeerNotVerified[] =
    "TLS: 서버 인증서를 확인하지 않았습니다 (tls_verify_peer = off)";
inline constexpr char kReceiverFallback[] =
    "전달 확인 : SMSC가 송수신 연결(bind_transceiver)을 거절해 송신 연결과 수신 "
    "연결(bind_receiver)을 따로 열었습니다: ";
inline constexpr char kSessionLost[] = "SMS 서버 연결 끊김 : ";
inline constexpr char kSessionLostUncertain[] = ", 미확인 ";
inline constexpr char kReconnected[] = "SMS 서버 재연결 : ";
inline constexpr char kReconnectAttempt[] = "번째 시도";
inline constexpr char kResent[] = "미확인 재전송 : ";
inline constexpr char kSessionRefused[] = "SMS 서버 추가 세션 거절 : ";

// Delivery receipts.
inline constexpr char kReceiptWaitStopped[] = "전달 확인 대기 중단 : ";
inline constexpr char kReceiptsDelivered[] = "전달 결과 : 전달 ";
inline constexpr char kReceiptsNotDelivered[] = "건, 미전달 ";
inline constexpr char kReceiptsOutstanding[] = "건, 미확인 ";
inline constexpr char kReceiptsUnmatched[] = "목록에 없는 전달 확인 ";
inline constexpr char kReceiptsOthers[] = "건, 전달 확인이 아닌 수신 메시지 ";

// The unit after a count.
inline constexpr char kCountUnit[] = "건";

// The window.
inline constexpr char kFormCaption[] = "SMS 전송 상태";
inline constexpr char kProgressHeading[] = "진행개수";
inline constexpr char kTotalHeading[] = "총개수";
inline constexpr char kTotalSendCaption[] = "전체 : ";
inline constexpr char kSuccSendCaption[] = "성공 : ";

// Message boxes.
inline constexpr char kNotConnected[] = "SMS Server와 연결이 되지 않았습니다.";
inline constexpr char kNoListFile[] = "전송할 파일이 존재하지 않습니다.";

}  // namespace sendrik::texts
