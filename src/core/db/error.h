#pragma once

#include <QString>
#include <QByteArray>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace kv {

// A failure meant for the user: `message` is the text the message box shows,
// `field` the object name of the input to focus, when there is one.
class Error : public std::exception {
public:
    explicit Error(QString message, QString field = {})
        : message_(std::move(message)), field_(std::move(field)), utf8_(message_.toUtf8()) {}

    const QString& message() const noexcept { return message_; }
    const QString& field() const noexcept { return field_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QString field_;
    QByteArray utf8_;
};

// A database failure; the message is the driver's own text. On the server `state` is the
// failure's SQLSTATE ("23505"): the server words its messages in its own locale's language (a
// Chinese shop's server in Chinese), so a kind of failure is told by its code, never by the text.
// SQLite's messages are its own fixed English texts and carry no such code (`state` is empty).
class DbError : public Error {
public:
    explicit DbError(QString message, QString sql = {}, QString state = {})
        : Error(std::move(message)), sql_(std::move(sql)), state_(std::move(state)) {}
    const QString& sql() const noexcept { return sql_; }
    const QString& state() const noexcept { return state_; }

private:
    QString sql_;
    QString state_;
};

// Outcome of a command of a rules class: success, or the error the user is shown.
class Status {
public:
    Status() = default;
    Status(const Error& e) : error_(e) {}  // NOLINT: implicit on purpose, `return Error(...)`
    static Status ok() { return {}; }
    static Status fail(QString message, QString field = {}) { return Status(Error(std::move(message), std::move(field))); }

    bool isOk() const noexcept { return !error_; }
    explicit operator bool() const noexcept { return isOk(); }
    const Error& error() const { return *error_; }
    QString message() const { return error_ ? error_->message() : QString(); }
    QString field() const { return error_ ? error_->field() : QString(); }

private:
    std::optional<Error> error_;
};

template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT
    Result(const Error& e) : status_(e) {}          // NOLINT
    Result(const Status& s) : status_(s) {}         // NOLINT: a failed Status only

    bool isOk() const noexcept { return status_.isOk() && value_.has_value(); }
    explicit operator bool() const noexcept { return isOk(); }
    const Status& status() const noexcept { return status_; }
    QString message() const { return status_.message(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T& operator*() const& { return *value_; }
    const T* operator->() const { return &*value_; }

private:
    Status status_;
    std::optional<T> value_;
};

// Runs `f` and turns an Error thrown inside into a failed Status / Result.
template <class F>
auto capture(F&& f) -> std::conditional_t<std::is_void_v<std::invoke_result_t<F>>, Status,
                                          Result<std::invoke_result_t<F>>> {
    using R = std::invoke_result_t<F>;
    try {
        if constexpr (std::is_void_v<R>) {
            f();
            return Status::ok();
        } else {
            return Result<R>(f());
        }
    } catch (const Error& e) {
        return e;
    }
}

}  // namespace kv
