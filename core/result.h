#pragma once
// Result of an operation that can fail: a value, or a description of the failure
// that is fit to show to the user.

#include <QString>
#include <optional>
#include <utility>

namespace landuo {

template <class T>
class Result {
public:
    static Result success(T value) { Result r; r.value_ = std::move(value); return r; }
    static Result failure(QString error) { Result r; r.error_ = std::move(error); return r; }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    const QString& error() const { return error_; }

private:
    Result() = default;
    std::optional<T> value_;
    QString error_;
};

// A success or failure without a value.
class Status {
public:
    static Status success() { return Status(); }
    static Status failure(QString error) { Status s; s.failed_ = true; s.error_ = std::move(error); return s; }
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return error_; }

private:
    bool failed_ = false;
    QString error_;
};

}  // namespace landuo
