#pragma once

// Helpers of the NF-e writer tests: the written XML
// and XPath queries over it (prefix "n" for the NF-e namespace).

#include "NotaMinima.h"
#include "nfe/model/NFeClasses.h"

#include <QByteArray>
#include <QString>
#include <QStringList>


// Generates the note with default options (plus gaSempre when assinar) and
// returns the document's text; the alerts go to *alertas when given.
QByteArray GerarXml(TNFe &nfe, QStringList *alertas = nullptr);

class ConsultaXml
{
public:
    explicit ConsultaXml(const QByteArray &xml);
    ~ConsultaXml();
    ConsultaXml(const ConsultaXml &) = delete;
    ConsultaXml &operator=(const ConsultaXml &) = delete;

    bool Valido() const { return m_doc != nullptr; }
    int Conta(const QString &xpath) const;
    // Text of the first node found; a null QString when none.
    QString Texto(const QString &xpath) const;
    // Names of the element children of the first node found, in order.
    QStringList Filhos(const QString &xpath) const;

private:
    void *m_doc = nullptr;
};

// Adds a signature of dummy values to an unsigned note, so it can meet the schema.
QByteArray CompletarParaSchema(const QByteArray &xml);
// Empty text when the document meets nfe_v4.00.xsd, else libxml2's messages;
// a null QString when the schema folder is absent.
QString ValidarSchemaNFe(const QByteArray &xml);
// The same against another schema of that folder ("procNFe_v4.00.xsd").
QString ValidarSchema(const QByteArray &xml, const QString &arquivo);

// True when some alert carries the ID and ends with the text.
bool TemAlerta(const QStringList &alertas, const QString &id, const QString &texto);
