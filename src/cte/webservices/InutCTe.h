#pragma once

// The number-voiding request of the CT-e family ("inutCTe") and the reader of its
// answer ("retInutCTe"), also of a stored voiding process ("ProcInutCTe").

#include "dfe/ZIDePedidoInutilizacao.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/messages/ZIDeRetInutilizacao.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeitor.h"
#include "dfe/xml/ZIDeSignature.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace cte {

// Reads the authority's answer ("retInutCTe") or a stored voiding process
// ("ProcInutCTe"/"procInutCTe") through the XML reader, as received: the text is
// parsed, never searched, and no entity is turned back before parsing. In a process
// the identifier and justification are the request's; range, time and protocol are
// the authority's only when it voided the range.
class TRetInutCTe : public TRetInutilizacaoDFe
{
public:
    TRetInutCTe();
    ~TRetInutCTe();
    TRetInutCTe(const TRetInutCTe &) = delete;
    TRetInutCTe &operator=(const TRetInutCTe &) = delete;

    // The caller puts the text into Leitor().setArquivo(...). False for a text that is
    // not XML, in another namespace, without the answer's infInut, or with a garbled
    // status, environment, number or date; the fields read before a failure stay.
    bool LerXml();
    TLeitor &Leitor() const { return *m_leitor; }

    QString CNPJ;
    int nCTIni = 0;
    int nCTFin = 0;

private:
    std::unique_ptr<TLeitor> m_leitor;
};

class TinutCTe : public TZIDePedidoInutilizacao
{
public:
    TinutCTe();
    ~TinutCTe();
    TinutCTe(const TinutCTe &) = delete;
    TinutCTe &operator=(const TinutCTe &) = delete;

    // Computes ID and writes the request into Gerador() (one line, no declaration);
    // true when no alert was raised. A year above 2000 is reduced to its two digits in
    // `ano` itself.
    bool GerarXML();

    TGerador &Gerador() const { return *m_gerador; }
    TLeitor &Leitor() const { return *m_leitor; }

    QString CNPJ;
    int modelo = 0;
    int nCTIni = 0;
    int nCTFin = 0;
    QString ID;
    TRetInutCTe &RetInutCTe() const { return *m_ret; }

private:
    std::unique_ptr<TGerador> m_gerador;
    std::unique_ptr<TLeitor> m_leitor;
    std::unique_ptr<TRetInutCTe> m_ret;
};

} // namespace cte
