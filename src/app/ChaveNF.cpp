/*
 * Assembles, splits and classifies access keys as fixed-width text. The parts are the working
 * state: Chave fills in two defaults, lets Digito complete the body, joins everything and has the
 * result checked, while setChave overwrites the parts from a finished key. Chave and Digito store
 * what they derive, so the getters can answer differently after them.
 */
#include "app/ChaveNF.h"

#include "app/QVBase.h"
#include "platform/core/ErroLocalizado.h"
#include "platform/core/ValidadorDocumento.h"

#include <stdexcept>

int TChaveNF::calculaDigito(const QString &corpo)
{
    // A full 44-character key may be passed as well, since only its first 43 characters count; a
    // negative result marks a body that was refused.
    const int digito = ValidadorDocumento::digitoChave(corpo.left(43));
    if (digito < 0)
        throw Localizado<std::invalid_argument>(
            QStringLiteral("\"%1\" não é o corpo de uma chave de acesso").arg(corpo.left(43)).toStdString());
    return digito;
}

QString TChaveNF::Digito()
{
    if (!m_digito.isEmpty())
        return m_digito;
    const QString corpo = m_cuf + m_anoMes + m_cnpj + m_modelo + m_serie + m_numero + m_formaEmissao + m_codigo;
    if (corpo.size() < 43)
        return QString();
    m_digito = QString::number(calculaDigito(corpo));
    return m_digito;
}

QString TChaveNF::Chave()
{
    m_chave.clear();
    m_mensagem.clear();
    const struct {
        const QString *parte;
        const char *frase;
    } partes[] = {
        {&m_cuf, "CUF inválida, "},     {&m_anoMes, "Ano Mes inválido, "}, {&m_cnpj, "CNPJ inválido, "},
        {&m_modelo, "Modelo inválido, "}, {&m_serie, "Série inválida, "},  {&m_numero, "Número inválido, "},
    };
    for (const auto &p : partes)
        if (p.parte->isEmpty())
            m_mensagem += QString::fromUtf8(p.frase);
    // Both defaults stay in the object and must come before Digito: the six parts above give 34
    // characters, and 1 + 8 more complete the 43 it needs.
    if (m_formaEmissao.isEmpty())
        m_formaEmissao = QStringLiteral("1");
    if (m_codigo.isEmpty())
        m_codigo = QStringLiteral("00000000");
    m_mensagem.chop(2);
    m_mensagem += QLatin1Char('!');

    const QString digito = Digito();
    m_chave = m_cuf + m_anoMes + m_cnpj + m_modelo + m_serie + m_numero + m_formaEmissao + m_codigo + digito;
    if (TQVBase::ValidaChaveAcesso(m_chave, false))
        return m_chave;
    TQVBase::Aviso(m_mensagem);
    return QString();
}

void TChaveNF::setChave(const QString &v)
{
    if (v.size() != 44)
        return;
    m_chave = v;
    // The widths 2+4+14+2+3+9+1+8+1 add up to 44; neither the layout nor the check digit is
    // verified here.
    m_cuf = v.mid(0, 2);
    m_anoMes = v.mid(2, 4);
    m_cnpj = v.mid(6, 14);
    m_modelo = v.mid(20, 2);
    m_serie = v.mid(22, 3);
    m_numero = v.mid(25, 9);
    m_formaEmissao = v.mid(34, 1);
    m_codigo = v.mid(35, 8);
    m_digito = v.mid(43, 1);
}

int TChaveNF::Tipo() const
{
    bool ok = false;
    const int modelo = m_modelo.trimmed().toInt(&ok);
    if (!ok) {
        TQVBase::Aviso(QStringLiteral("Modelo invalido!"));
        return 0;
    }
    return modelo == 55 ? 1 : modelo == 57 ? 2 : 3;
}
