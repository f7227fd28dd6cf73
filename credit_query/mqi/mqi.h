// The part of the MQ programming interface (MQI) that the credit query uses: six calls, the
// version-1 object descriptor, message descriptor and put and get options, and their constants,
// laid out as the MQI reference documents them for C. The client library is bound at run time, so
// the calls are declared as pointer types only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Calling convention of the MQI's C entry points on 32-bit Windows: the compiler's default C
// convention. A build for a client that differs defines MQI_ENTRY itself.
#ifndef MQI_ENTRY
#if defined(_WIN32) && !defined(_WIN64)
#define MQI_ENTRY __cdecl
#else
#define MQI_ENTRY
#endif
#endif

extern "C" {

typedef std::int32_t MQLONG;
typedef MQLONG MQHCONN;
typedef MQLONG MQHOBJ;
typedef char MQCHAR;
typedef unsigned char MQBYTE;
typedef MQCHAR MQCHAR4[4];
typedef MQCHAR MQCHAR8[8];
typedef MQCHAR MQCHAR12[12];
typedef MQCHAR MQCHAR28[28];
typedef MQCHAR MQCHAR32[32];
typedef MQCHAR MQCHAR48[48];
typedef MQBYTE MQBYTE24[24];
typedef MQBYTE MQBYTE32[32];

// Object descriptor, version 1.
struct MQOD {
  MQCHAR4 StrucId;          // "OD  "
  MQLONG Version;           // 1
  MQLONG ObjectType;        // MQOT_Q
  MQCHAR48 ObjectName;      // queue name; on return from opening a model queue, the dynamic queue
  MQCHAR48 ObjectQMgrName;  // blank: the connected queue manager
  MQCHAR48 DynamicQName;    // name pattern of a dynamic queue made from a model queue
  MQCHAR12 AlternateUserId;
};

// Message descriptor, version 1.
struct MQMD {
  MQCHAR4 StrucId;  // "MD  "
  MQLONG Version;   // 1
  MQLONG Report;
  MQLONG MsgType;
  MQLONG Expiry;
  MQLONG Feedback;
  MQLONG Encoding;
  MQLONG CodedCharSetId;
  MQCHAR8 Format;
  MQLONG Priority;
  MQLONG Persistence;
  MQBYTE24 MsgId;
  MQBYTE24 CorrelId;
  MQLONG BackoutCount;
  MQCHAR48 ReplyToQ;
  MQCHAR48 ReplyToQMgr;
  MQCHAR12 UserIdentifier;
  MQBYTE32 AccountingToken;
  MQCHAR32 ApplIdentityData;
  MQLONG PutApplType;
  MQCHAR28 PutApplName;
  MQCHAR8 PutDate;
  MQCHAR8 PutTime;
  MQCHAR4 ApplOriginData;
};

// Put-message options, version 1.
struct MQPMO {
  MQCHAR4 StrucId;  // "PMO "
  MQLONG Version;   // 1
  MQLONG Options;
  MQLONG Timeout;
  MQHOBJ Context;
  MQLONG KnownDestCount;
  MQLONG UnknownDestCount;
  MQLONG InvalidDestCount;
  MQCHAR48 ResolvedQName;
  MQCHAR48 ResolvedQMgrName;
};

// Get-message options, version 1.
struct MQGMO {
  MQCHAR4 StrucId;  // "GMO "
  MQLONG Version;   // 1
  MQLONG Options;
  MQLONG WaitInterval;  // milliseconds
  MQLONG Signal1;
  MQLONG Signal2;
  MQCHAR48 ResolvedQName;
};

typedef void(MQI_ENTRY* MQCONN_FN)(MQCHAR* QMgrName, MQHCONN* Hconn, MQLONG* CompCode,
                                   MQLONG* Reason);
typedef void(MQI_ENTRY* MQOPEN_FN)(MQHCONN Hconn, void* ObjDesc, MQLONG Options, MQHOBJ* Hobj,
                                   MQLONG* CompCode, MQLONG* Reason);
typedef void(MQI_ENTRY* MQPUT_FN)(MQHCONN Hconn, MQHOBJ Hobj, void* MsgDesc, void* PutMsgOpts,
                                  MQLONG BufferLength, void* Buffer, MQLONG* CompCode,
                                  MQLONG* Reason);
typedef void(MQI_ENTRY* MQGET_FN)(MQHCONN Hconn, MQHOBJ Hobj, void* MsgDesc, void* GetMsgOpts,
                                  MQLONG BufferLength, void* Buffer, MQLONG* DataLength,
                                  MQLONG* CompCode, MQLONG* Reason);
typedef void(MQI_ENTRY* MQCLOSE_FN)(MQHCONN Hconn, MQHOBJ* Hobj, MQLONG Options, MQLONG* CompCode,
                                    MQLONG* Reason);
typedef void(MQI_ENTRY* MQDISC_FN)(MQHCONN* Hconn, MQLONG* CompCode, MQLONG* Reason);

}  // extern "C"

// Documented sizes of the version-1 structures; the queue manager reads exactly these bytes.
static_assert(sizeof(MQOD) == 168);
static_assert(sizeof(MQMD) == 324);
static_assert(sizeof(MQPMO) == 128);
static_assert(sizeof(MQGMO) == 72);

namespace mqi {

// Completion codes.
inline constexpr MQLONG MQCC_OK = 0;
inline constexpr MQLONG MQCC_WARNING = 1;
inline constexpr MQLONG MQCC_FAILED = 2;

// Reason codes met here.
inline constexpr MQLONG MQRC_NONE = 0;
inline constexpr MQLONG MQRC_ALREADY_CONNECTED = 2002;
inline constexpr MQLONG MQRC_HCONN_ERROR = 2018;
inline constexpr MQLONG MQRC_HOBJ_ERROR = 2019;
inline constexpr MQLONG MQRC_NO_MSG_AVAILABLE = 2033;
inline constexpr MQLONG MQRC_PUT_INHIBITED = 2051;
inline constexpr MQLONG MQRC_Q_MGR_NAME_ERROR = 2058;
inline constexpr MQLONG MQRC_Q_MGR_NOT_AVAILABLE = 2059;
inline constexpr MQLONG MQRC_TRUNCATED_MSG_FAILED = 2080;
inline constexpr MQLONG MQRC_UNKNOWN_OBJECT_NAME = 2085;

// Handles.
inline constexpr MQHCONN MQHC_UNUSABLE_HCONN = -1;
inline constexpr MQHOBJ MQHO_UNUSABLE_HOBJ = -1;

inline constexpr MQLONG MQOT_Q = 1;

// Open and close options.
inline constexpr MQLONG MQOO_INPUT_AS_Q_DEF = 0x00000001;
inline constexpr MQLONG MQOO_OUTPUT = 0x00000010;
inline constexpr MQLONG MQOO_FAIL_IF_QUIESCING = 0x00002000;
inline constexpr MQLONG MQCO_NONE = 0;

// Message descriptor values.
inline constexpr MQLONG MQRO_NONE = 0;
inline constexpr MQLONG MQMT_DATAGRAM = 8;
inline constexpr MQLONG MQEI_UNLIMITED = -1;
inline constexpr MQLONG MQFB_NONE = 0;
inline constexpr MQLONG MQENC_NATIVE = 0x00000222;  // 546: the byte order of Intel processors
inline constexpr MQLONG MQCCSI_Q_MGR = 0;
inline constexpr MQLONG MQPRI_PRIORITY_AS_Q_DEF = -1;
inline constexpr MQLONG MQPER_PERSISTENCE_AS_Q_DEF = 2;
inline constexpr MQLONG MQAT_NO_CONTEXT = 0;
inline constexpr const char MQFMT_NONE[] = "        ";
inline constexpr const char MQFMT_STRING[] = "MQSTR   ";

// Put and get options.
inline constexpr MQLONG MQPMO_NONE = 0;
inline constexpr MQLONG MQGMO_NO_WAIT = 0;
inline constexpr MQLONG MQGMO_WAIT = 0x00000001;
inline constexpr MQLONG MQGMO_CONVERT = 0x00004000;

// Structures with their documented initial values; character fields the documents leave as the
// null string in C are zero bytes.
inline MQOD default_od() {
  MQOD od{};
  std::memcpy(od.StrucId, "OD  ", 4);
  od.Version = 1;
  od.ObjectType = MQOT_Q;
  std::memcpy(od.DynamicQName, "AMQ.*", 5);
  return od;
}

inline MQMD default_md() {
  MQMD md{};
  std::memcpy(md.StrucId, "MD  ", 4);
  md.Version = 1;
  md.Report = MQRO_NONE;
  md.MsgType = MQMT_DATAGRAM;
  md.Expiry = MQEI_UNLIMITED;
  md.Feedback = MQFB_NONE;
  md.Encoding = MQENC_NATIVE;
  md.CodedCharSetId = MQCCSI_Q_MGR;
  std::memcpy(md.Format, MQFMT_NONE, 8);
  md.Priority = MQPRI_PRIORITY_AS_Q_DEF;
  md.Persistence = MQPER_PERSISTENCE_AS_Q_DEF;
  md.PutApplType = MQAT_NO_CONTEXT;
  return md;
}

inline MQPMO default_pmo() {
  MQPMO pmo{};
  std::memcpy(pmo.StrucId, "PMO ", 4);
  pmo.Version = 1;
  pmo.Options = MQPMO_NONE;
  pmo.Timeout = -1;
  return pmo;
}

inline MQGMO default_gmo() {
  MQGMO gmo{};
  std::memcpy(gmo.StrucId, "GMO ", 4);
  gmo.Version = 1;
  gmo.Options = MQGMO_NO_WAIT;
  gmo.WaitInterval = 0;
  return gmo;
}

// Copies `text` into a fixed MQ character field, padding with blanks and cutting at its size.
template <std::size_t N>
void set_field(MQCHAR (&field)[N], const char* text) {
  std::size_t i = 0;
  for (; i < N && text[i] != '\0'; ++i) field[i] = text[i];
  for (; i < N; ++i) field[i] = ' ';
}

// A fixed MQ character field as text: up to its first NUL, trailing blanks removed.
template <std::size_t N>
inline std::string_view field_text(const MQCHAR (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  while (n > 0 && field[n - 1] == ' ') --n;
  return std::string_view(field, n);
}

}  // namespace mqi
