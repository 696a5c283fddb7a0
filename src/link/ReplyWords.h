#pragma once

#include <QString>
#include <QStringView>

namespace qk {

// Reads a reply word by word: words are separated by spaces, and the text left after a
// word is trimmed of spaces (tabs belong to the words). Works on a view; the text it
// views must outlive the reader.
class ReplyWords
{
public:
    explicit ReplyWords(QStringView text)
        : m_rest(trimmed(text))
    { }

    // The next word; empty when nothing remains.
    QStringView take();
    // The next word read as a number (0 when it holds none).
    int takeInt() { return number(take()); }
    int takeHex() { return hexNumber(take()); }
    bool atEnd() const { return m_rest.isEmpty(); }
    QStringView rest() const { return m_rest; }
    // What remains, or a single space when nothing does, so that a reply without
    // arguments still fills its slot with a non-empty text.
    QString restText() const { return m_rest.isEmpty() ? QStringLiteral(" ") : m_rest.toString(); }

    // The leading number of a text rounded to an integer, as every reply number is read.
    static int number(QStringView text);
    // A word read as hexadecimal digits: other characters count as 0, a digit that would
    // overflow is ignored (as HexToInt does).
    static int hexNumber(QStringView word);
    static QStringView trimmed(QStringView text);

private:
    QStringView m_rest;
};

} // namespace qk
