#pragma once

// Helpers of the NF-e event tests: valid access keys and the generated request.

#include "nfe/events/EventoNFe.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ApoioEventos {

// A key with a right check digit: state, model and series as given, issuer 11.222.333/0001-81.
QString Chave(int cUF = 41, int modelo = 55, int serie = 1, const QString &documento = QStringLiteral("11222333000181"));
// A new event in the batch, filled with what every type needs.
NFeEvento::TInfEvento &NovoEvento(TEventoNFe &lote, TZIDeTipoEvento tipo, const QString &chave = Chave());
// Versao "1.00", idLote 1, GerarXml; returns Xml as UTF-8.
QByteArray Gerar(TEventoNFe &lote);
bool TemAlerta(const QStringList &alertas, const QString &id, const QString &texto);

} // namespace ApoioEventos
