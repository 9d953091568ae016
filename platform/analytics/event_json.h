// How analytics events are written: one JSON object per line in the files
// (`{"time": ISO 8601 UTC, "event": name, "params": {...}}`, params only when there
// are any), and the OpenTelemetry logs body (OTLP/HTTP JSON, /v1/logs) a batch is
// posted as.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/analytics.h"

namespace vel::analytics {

// "2026-12-23T21:02:44.123Z": UTC, milliseconds.
std::string IsoTime(double secondsSinceEpoch);

// One line (no line feed). With `service`, the line also names its service (the
// outbox of unsent events holds all three).
std::string EventLine(const Event& e, bool withService = false);
// Reads a line written with its service back; empty when it is not one.
std::optional<Event> ParseEventLine(const std::string& line);

// `{"resourceLogs":[{"resource":..., "scopeLogs":[{"scope":{"name":service}, "logRecords":[...]}]}]}`:
// a scope per service present (engine, design, metrics, in that order); each record
// carries its time, the name as body and as the attribute "event.name", and each
// parameter as an attribute of its own name.
std::string OtlpLogsBody(const std::vector<Event>& batch, const std::string& serviceName);

}  // namespace vel::analytics
