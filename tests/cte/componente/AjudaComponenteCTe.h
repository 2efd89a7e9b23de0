#pragma once

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A component ready to sign with the test PKI's e-CNPJ (CNPJ 11222333000181), the
// CT-e schemas of the checkout, files into `pasta` (nothing saved unless a test asks),
// state PR, homologation.
std::unique_ptr<cte::TZIDeCTe> NovoComponenteCTe(cte::TModeloCTe modelo, const QString &pasta);

// A fixture of tests/cte/dados, byte for byte.
QByteArray DadoCTe(const char *nome);
// The fixture read into the document of a new item, without protocol, signature and
// QR code, issued by the certificate's CNPJ in homologation.
cte::Conhecimento *AdicionarDoDado(cte::TZIDeCTe &c, const char *fixture);

// xmlsec1 --verify --id-attr:Id infCte against the test authority: its exit code and
// output (-1 when xmlsec1 is missing).
int VerificarComXmlsec(const QByteArray &xml, QString &saida);
// Validation against a schema of resources/schemas/cte: empty when valid.
QString ValidarSchemaCTe(const QByteArray &xml, const QString &arquivo);
// An authorisation protocol as the authority returns it (namespace declared).
QString ProtocoloAutorizacao(const QString &chave, const QString &digVal, int cStat = 100,
                             const QString &nProt = QStringLiteral("141240000012345"));
