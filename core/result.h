#pragma once
// Result of an operation that can fail: a value, or a description of the failure
// that is fit to show to the user (or a typed failure).

#include <QString>
#include <optional>
#include <utility>

namespace landuo {

// E is the failure's type: by default its description; a typed failure where
// callers branch on what went wrong.
template <class T, class E = QString> class Result {
public:
    static Result success(T value)
    {
        Result r;
        r.value_ = std::move(value);
        return r;
    }
    static Result failure(E error)
    {
        Result r;
        r.error_ = std::move(error);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    const E& error() const { return error_; }

private:
    Result() = default;
    std::optional<T> value_;
    E error_ {};
};

// A success or failure without a value.
class Status {
public:
    static Status success() { return Status(); }
    static Status failure(QString error)
    {
        Status s;
        s.failed_ = true;
        s.error_ = std::move(error);
        return s;
    }
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return error_; }

private:
    bool failed_ = false;
    QString error_;
};

}  // namespace landuo
