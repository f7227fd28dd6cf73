// One credit query over the message queue: connect, open the request queue and a temporary reply
// queue, put the scrambled query, collect the reply parts until the answer ends in ETX, close and
// disconnect.
#pragma once

#include <string>
#include <string_view>

#include "mqi.h"

namespace credquery {

// The MQI calls, bound from the client library.
struct MqApi {
  MQCONN_FN conn = nullptr;
  MQOPEN_FN open = nullptr;
  MQPUT_FN put = nullptr;
  MQGET_FN get = nullptr;
  MQCLOSE_FN close = nullptr;
  MQDISC_FN disc = nullptr;
};

inline constexpr std::size_t kMaxQueryLength = 1000;
inline constexpr MQLONG kGetBufferSize = 49999;
inline constexpr MQLONG kWaitInterval = 150000;  // ms
inline constexpr char kEtx = '\x03';
inline constexpr const char* kRequestQueueSuffix = ".INPUT.FILA";
inline constexpr const char* kReplyModelQueue = "SYSTEM.MQSC.REPLY.QUEUE";
inline constexpr const char* kDynamicQueueName = "DYN*";

// The caller's buffer split into its fields.
struct Request {
  std::string queue_manager;
  std::string request_queue;
  std::string query;
};

// Takes the fields by position, stopping at the buffer's NUL; trailing blanks of the two name
// fields are dropped.
Request parse_request(std::string_view buffer);

// The answer, or the text of the first failure, in code page 1252. `draw_row` picks the starting
// key row of the query's scrambling.
std::string run_query(const MqApi& mq, const Request& request, int (*draw_row)());

// The whole call: split, load the client, query.
std::string consult(std::string_view buffer);

}  // namespace credquery
