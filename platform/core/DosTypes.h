#pragma once
// Result codes, handles and time-outs of the Dos* calls. Results are the platform's: 0 for success,
// one of the ERROR_* values otherwise.
#include <cstdint>

using APIRET = std::uint32_t;

// A mutex semaphore (owned, nesting).
using HMTX = std::uint32_t;
// The io lock (one count, no owner). A type of its own, so that an io lock cannot be handed to the mutex
// calls, whose owner rules it does not follow.
enum class HIOLOCK : std::uint32_t {};

inline constexpr APIRET NO_ERROR = 0;
inline constexpr APIRET ERROR_INVALID_HANDLE = 6;
inline constexpr APIRET ERROR_INVALID_PARAMETER = 87;
inline constexpr APIRET ERROR_TOO_MANY_SEM_REQUESTS = 103;
inline constexpr APIRET ERROR_DUPLICATE_NAME = 285;
inline constexpr APIRET ERROR_NOT_OWNER = 288;
inline constexpr APIRET ERROR_ALREADY_POSTED = 299;
inline constexpr APIRET ERROR_SEM_BUSY = 301;
inline constexpr APIRET ERROR_TIMEOUT = 640;

// Time-outs in milliseconds; any negative value waits without limit.
inline constexpr std::int32_t SEM_INDEFINITE_WAIT = -1;
inline constexpr std::int32_t SEM_IMMEDIATE_RETURN = 0;
