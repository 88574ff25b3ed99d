#pragma once

#include <ctime>
#include <string>

#include "publish/CHttpUpload.h"
#include "storage/RecordLine.h"

// The uploads that the outbox writer queues, shared with the test that checks them.
namespace OutboxWriterLines {

// 1 March 2024, 00:00 UTC; one record a minute.
constexpr std::time_t kStart = 1709251200;

// The outbox entry of record `i`.
inline std::string Entry(long i) {
    return CHttpUpload::OutboxEntry(RecordLine::TimePrefix(kStart + i * 60) + "TE" +
                                    std::to_string(i) + ".5,FE80,\r\n");
}

}  // namespace OutboxWriterLines
