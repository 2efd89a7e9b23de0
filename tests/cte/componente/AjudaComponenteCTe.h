#pragma once

#include "../AjudaCTe.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// A component ready to sign with the test PKI's e-CNPJ (CNPJ 11222333000181), the
// CT-e schemas of the checkout, files into `pasta` (nothing saved unless a test asks),
// state PR, homologation.
std::unique_ptr<cte::TZIDeCTe> NovoComponenteCTe(cte::TModeloCTe modelo, const QString &pasta);

// The fixture read into the document of a new item, without protocol, signature and
// QR code, issued by the certificate's CNPJ in homologation.
cte::Conhecimento *AdicionarDoDado(cte::TZIDeCTe &c, const char *fixture);

// The message of what the call raises; "<nada>" when it raises nothing.
QString Mensagem(const std::function<void()> &f);
// An authorisation protocol as the authority returns it (namespace declared).
QString ProtocoloAutorizacao(const QString &chave, const QString &digVal, int cStat = 100,
                             const QString &nProt = QStringLiteral("141240000012345"));
