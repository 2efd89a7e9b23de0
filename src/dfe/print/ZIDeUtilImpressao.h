#pragma once

// Formatting helpers of the printouts: numbers Brazilian style through
// Delphi-like masks (",0.00", "R$ ,0.00;R$ -,0.00"), padding, document
// numbers (CNPJ, CPF, CEP, telephone, state registration) and PDF file names.
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

namespace ZIDeUtilImpressao {

// The value through the mask, decimal "," and thousands "."; an empty mask is
// ",0.00". A "," anywhere in the numeric part asks for thousands groups; the
// zeros after "." are the decimals; text before and after the numeric part is
// kept; after ";" comes the section used (with the absolute value) for
// negative values.
QString FormatFloatBr(Currency valor, const QString &mascara = {});
QString FormatFloatBr(double valor, const QString &mascara = {});
// "0" below 1 decimal; otherwise "," (only with thousands) + "0." + zeros.
QString FloatMask(int decimais = 2, bool milhar = true);
QString IntToStrZero(qint64 numero, int tamanho);
QString OnlyNumber(const QString &texto);
// The text cut to the length or padded on the right.
QString PadRight(const QString &texto, int tamanho, QChar preencher = QLatin1Char(' '));
// The text cut to the length; with separators, each is replaced by a run of
// fill characters so that the result has exactly the length (runs differ by
// at most one, the first ones longer).
QString PadSpace(const QString &texto, int tamanho, const QString &separador = QStringLiteral("|"),
                 QChar preencher = QLatin1Char(' '), bool remover = true);
QString FormatDateBr(const QDateTime &data, const QString &formato = {});
QString FormatDateTimeBr(const QDateTime &data, const QString &formato = {});
QString FormatarCNPJ(const QString &texto);
QString FormatarCPF(const QString &texto);
QString FormatarCNPJouCPF(const QString &texto);
QString FormatarCEP(int cep);
QString FormatarFone(const QString &fone, const QString &dddPadrao = {});
// "ISENTO" unchanged; otherwise the registration's characters as given
// (state masks differ; the printouts show it as issued).
QString FormatarIE(const QString &ie, const QString &uf);
// Folder + bare name + extension of the personalised (or else the default)
// file name; see the PDF naming rule of the report settings.
QString DefinirNomeArquivo(const QString &pasta, const QString &nomePadrao, const QString &nomePersonalizado,
                           const QString &extensao = QStringLiteral("pdf"));
// A path with a trailing separator (unchanged when empty).
QString PathWithDelim(const QString &pasta);

} // namespace ZIDeUtilImpressao
