#pragma once

#include <QDate>
#include <QDateTime>

// Dates as the system stores and shows them. The zero date of the stored data
// (30/12/1899) stands for "no date"; here that is a null QDate.
namespace Datas {

QDate dataZero();                       // 30/12/1899
bool ehDataZero(const QDate &d);        // null or 30/12/1899
QDate deDataZero(const QDate &d);       // 30/12/1899 becomes a null date
// Pascal's day count since 30/12/1899 (the integer part of a TDateTime).
int diasPascal(const QDate &d);
QDate dePascal(int dias);
// "dd/MM/yyyy"; an empty text for a null date.
QString formata(const QDate &d);
// Reads "dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy" and "yyyy-MM-dd"; a null date otherwise.
QDate le(const QString &texto);
// First and last day of the month of d.
QDate primeiroDiaMes(const QDate &d);
QDate ultimoDiaMes(const QDate &d);
// Same day n months later, cut to the month's last day (31/01 + 1 = 28/02 or 29/02).
QDate somaMeses(const QDate &d, int meses);

} // namespace Datas
