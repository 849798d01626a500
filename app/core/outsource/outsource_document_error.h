#pragma once

#include <QString>

#include <stdexcept>

// The most items a voucher and values a label document take.
inline constexpr int kOutsourceDocumentMaxEntries = 500;

// A document asked for with a count it cannot have: names the argument and says why.
class OutsourceDocumentArgumentError : public std::invalid_argument {
public:
    OutsourceDocumentArgumentError(const char* name, const char* message)
        : std::invalid_argument(std::string("Invalid argument (") + name + "): " + message)
        , _name(QString::fromLatin1(name))
    {
    }
    QString name() const { return _name; }

private:
    QString _name;
};
