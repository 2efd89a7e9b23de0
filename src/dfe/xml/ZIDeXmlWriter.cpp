#include "dfe/xml/ZIDeXmlWriter.h"

#include <algorithm>

#include "dfe/xml/ZIDeValorXml.h"
#include "platform/core/Currency.h"
#include "platform/core/Win1252.h"

#include "platform/core/Texto.h"
#include "platform/core/ValidadorDocumento.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <charconv>
#include <cmath>

namespace {

int DigitoModulo11(const QString &base, int pesoMaximo)
{
    int soma = 0, peso = 2;
    for (int i = base.size() - 1; i >= 0; --i) {
        soma += base.at(i).digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Two spaces in a row somewhere in the text (a plain scan: most texts have none).
bool TemEspacoDuplo(const QString &s)
{
    const QChar *c = s.constData();
    for (qsizetype i = 1; i < s.size(); ++i)
        if (c[i].unicode() == ' ' && c[i - 1].unicode() == ' ')
            return true;
    return false;
}

// Delphi-style trim: spaces and control characters at both ends.
QString AparaControles(const QString &s)
{
    int a = 0, b = s.size();
    while (a < b && s.at(a).unicode() <= 32)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 32)
        --b;
    return s.mid(a, b - a);
}

QChar SemAcento(char32_t c)
{
    switch (c) {
    case U'À': case U'Á': case U'Â': case U'Ã': case U'Ä': case U'Å': case U'Æ': return QLatin1Char('A');
    case U'Ç': return QLatin1Char('C');
    case U'È': case U'É': case U'Ê': case U'Ë': return QLatin1Char('E');
    case U'Ì': case U'Í': case U'Î': case U'Ï': return QLatin1Char('I');
    case U'Ð': return QLatin1Char('D');
    case U'Ñ': return QLatin1Char('N');
    case U'Ò': case U'Ó': case U'Ô': case U'Õ': case U'Ö': return QLatin1Char('O');
    case U'×': return QLatin1Char('x');
    case U'Ø': case U'ø': return QLatin1Char('0');
    case U'Ù': case U'Ú': case U'Û': case U'Ü': return QLatin1Char('U');
    case U'Ý': return QLatin1Char('Y');
    case U'Þ': case U'þ': return QLatin1Char('b');
    case U'ß': return QLatin1Char('B');
    case U'à': case U'á': case U'â': case U'ã': case U'ä': case U'å': case U'æ': return QLatin1Char('a');
    case U'ç': return QLatin1Char('c');
    case U'è': case U'é': case U'ê': case U'ë': return QLatin1Char('e');
    case U'ì': case U'í': case U'î': case U'ï': return QLatin1Char('i');
    case U'ð': case U'ò': case U'ó': case U'ô': case U'õ': case U'ö': return QLatin1Char('o');
    case U'ñ': return QLatin1Char('n');
    case U'÷': return QLatin1Char('/');
    case U'ù': case U'ú': case U'û': case U'ü': return QLatin1Char('u');
    case U'ý': case U'ÿ': return QLatin1Char('y');
    default: break;
    }
    if (c == 8 || c == 10 || c == 13 || (c >= 32 && c <= 126))
        return QChar(char16_t(c));
    return QLatin1Char(' ');
}

// The writer's own CNPJ and CPF check digits (modulo 11); kept inside this file
// so they never clash with the certificate layer's stricter ones. A CNPJ with
// letters is checked by the one rule for documents with letters.
bool ValidarCNPJDigitos(const QString &cnpj)
{
    if (cnpj.size() != 14)
        return false;
    if (!Texto::SoDigitos(cnpj))
        return ValidadorDocumento::caracteresDocumento(cnpj) == cnpj && ValidadorDocumento::cnpj(cnpj);
    const int d1 = DigitoModulo11(cnpj.left(12), 9);
    const int d2 = DigitoModulo11(cnpj.left(12) + QString::number(d1), 9);
    return cnpj.at(12).digitValue() == d1 && cnpj.at(13).digitValue() == d2;
}

bool ValidarCPFDigitos(const QString &cpf)
{
    if (cpf.size() != 11 || !Texto::SoDigitos(cpf))
        return false;
    const int d1 = DigitoModulo11(cpf.left(9), 11);
    const int d2 = DigitoModulo11(cpf.left(9) + QString::number(d1), 11);
    return cpf.at(9).digitValue() == d1 && cpf.at(10).digitValue() == d2;
}

// Most texts are plain printable ASCII without two spaces in a row (when those are
// collapsed) or a space at either end: the filter leaves them as they are.
bool PassaSemFiltro(bool RetirarEspacos, const QString &texto)
{
    const QChar *c = texto.constData();
    const qsizetype n = texto.size();
    if (n == 0)
        return true;
    if (c[0].unicode() == ' ' || c[n - 1].unicode() == ' ')
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        if (u < 32 || u > 126)
            return false;
        if (RetirarEspacos && u == ' ' && i > 0 && c[i - 1].unicode() == ' ')
            return false;
    }
    return true;
}

// What the filter makes of a text that does not pass it as it is.
QString Filtrado(bool RetirarEspacos, const QString &texto, bool RetirarAcentos, bool SubstituirQuebrasLinha,
                 const QString &QuebraLinha)
{
    bool soAscii = true;
    bool temQuebra = false;
    for (const QChar ch : texto) {
        const char16_t u = ch.unicode();
        if (u < 32 || u > 126)
            soAscii = false;
        if (u == '\r' || u == '\n')
            temQuebra = true;
    }

    QString r;
    if (RetirarAcentos && !soAscii) {
        r.reserve(texto.size());
        const qsizetype n = texto.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar ch = texto.at(i);
            if (ch.isHighSurrogate() && i + 1 < n && texto.at(i + 1).isLowSurrogate()) {
                r += QLatin1Char('?'); // beyond the code page: what its conversion leaves
                ++i;
            } else if (ch.unicode() >= 128 && !Win1252::representavel(ch)) {
                r += QLatin1Char('?');
            } else {
                r += SemAcento(ch.unicode());
            }
        }
    } else {
        r = texto;
    }
    if (RetirarEspacos && TemEspacoDuplo(r)) {
        while (r.contains(QLatin1String("  ")))
            r.replace(QLatin1String("  "), QLatin1String(" "));
    }
    // Line breaks are translated only in a text that has something besides blanks and
    // control characters.
    if (SubstituirQuebrasLinha && temQuebra && !AparaControles(r).isEmpty()) {
        r.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        r.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (QuebraLinha != QLatin1String("\n"))
            r.replace(QLatin1Char('\n'), QuebraLinha);
    }
    return AparaControles(r);
}

} // namespace

QString FiltrarTextoConteudo(bool RetirarEspacos, const QString &texto, bool RetirarAcentos,
                             bool SubstituirQuebrasLinha, const QString &QuebraLinha)
{
    if (PassaSemFiltro(RetirarEspacos, texto))
        return texto;
    return Filtrado(RetirarEspacos, texto, RetirarAcentos, SubstituirQuebrasLinha, QuebraLinha);
}

TZIDeXmlWriter::TZIDeXmlWriter()
    : m_documento(std::make_unique<TZIDeXmlDocument>())
{
    m_documento->setOpcoesGravacao({TOpcaoGravacaoXml::ogSemDeclaracao, TOpcaoGravacaoXml::ogSemTagVazia});
}

TZIDeXmlWriter::~TZIDeXmlWriter() = default;

TZIDeXmlWriterOptions *TZIDeXmlWriter::Opcoes() const
{
    // Made on first use: the derived writer's CriarOpcoes is not reachable from the base constructor.
    if (!m_opcoes)
        m_opcoes = const_cast<TZIDeXmlWriter *>(this)->CriarOpcoes();
    return m_opcoes.get();
}

std::unique_ptr<TZIDeXmlNode> TZIDeXmlWriter::CriarElemento(const QString &nome, const QString &ns, const QString &prefixo)
{
    const QString n = m_prefixo.isEmpty() ? nome : m_prefixo + QLatin1Char(':') + nome;
    return m_documento->CriarElemento(n, ns, prefixo);
}

std::unique_ptr<TZIDeXmlNode> TZIDeXmlWriter::AdicionarNo(TTipoValorXml Tipo, const QString &IDIn, const QString &TAGIn,
                                                          int Min, int Max, int Ocorrencia, const QVariant &Valor,
                                                          const QString &Descricao, bool ParseTextoXML,
                                                          const QString &AtributoIn)
{
    if (Ocorrencia < 0)
        return nullptr;
    // Ids and tags are written in the code, nearly always without blanks at the ends.
    const auto aparado = [](const QString &s) {
        return s.isEmpty() || (!s.front().isSpace() && !s.back().isSpace()) ? s : s.trimmed();
    };
    // The id serves only the alerts: its text is not read for a field without one.
    const auto ID = [&] { return aparado(IDIn); };
    const QString TAG = aparado(TAGIn);
    const QString Atributo = aparado(AtributoIn);
    TZIDeXmlWriterOptions *opc = Opcoes();
    TOpcoesValorXml formato;
    formato.SuprimirDecimais = opc->SuprimirDecimais;
    formato.DecimalChar = opc->DecimalChar;
    const TValorXmlFormatado f = FormatarValorXml(Tipo, Valor, Min, Max, Ocorrencia, formato);
    const QString &Conteudo = f.Conteudo;
    const bool Vazio = f.Vazio;
    if (f.DigitosInvalidos)
        AdicionarAlerta(ID(), TAG, Descricao, ERR_MSG_INVALIDO);

    // The text as it goes into the document: the formatted text itself when the
    // filter would leave it as it is (no copy to count and release per field); its
    // length is counted in characters, as the schemas count it, not in encoded bytes.
    const bool filtrar = ParseTextoXML && !PassaSemFiltro(opc->RetirarEspacos, Conteudo);
    const QString filtrado =
        filtrar ? Filtrado(opc->RetirarEspacos, Conteudo, opc->RetirarAcentos, true, opc->QuebraLinha) : QString();
    const QString &escrito = filtrar ? filtrado : Conteudo;
    const QString Alerta = AlertaTamanhoXml(f, escrito, Min, Ocorrencia, Valor);
    if (!Alerta.isEmpty())
        AdicionarAlerta(ID(), TAG, Descricao, Alerta);
    // The fiscal schemas take no character above U+00FF in a text; with accent
    // removal off such a character would make the document invalid. (A character
    // above U+00FF is a UTF-16 unit above it, surrogates included.) A text the filter
    // passed over holds printable ASCII only.
    if (filtrar && std::any_of(escrito.cbegin(), escrito.cend(), [](QChar c) { return c.unicode() > 0xFF; }))
        AdicionarAlerta(ID(), TAG, Descricao,
                        ERR_MSG_INVALIDO + QStringLiteral(" (caractere não permitido) [") + escrito + QLatin1Char(']'));

    if (opc->SomenteValidar)
        return nullptr;
    if (Ocorrencia == 1 && Vazio)
        return CriarElemento(TAG);
    if (Ocorrencia == 1 || !Vazio) {
        auto no = CriarElemento(TAG);
        no->AdicionarConteudo(escrito);
        if (!Atributo.isEmpty()) {
            const int p = Atributo.indexOf(QLatin1Char('='));
            auto semAspas = [](QString s) {
                s = s.trimmed();
                if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
                    s = s.mid(1, s.size() - 2);
                return s.trimmed();
            };
            const QString nome = semAspas(p < 0 ? Atributo : Atributo.left(p));
            const QString valor = p < 0 ? QString() : semAspas(Atributo.mid(p + 1));
            if (!nome.isEmpty())
                no->DefinirAtributo(nome, valor);
        }
        return no;
    }
    return nullptr;
}

std::unique_ptr<TZIDeXmlNode> TZIDeXmlWriter::AdicionarNoCNPJCPF(const QString &IDCNPJ, const QString &IDCPF,
                                                                 const QString &CNPJCPF, int Ocorrencia,
                                                                 bool PreencherZeros)
{
    QString valor = ValidadorDocumento::caracteresDocumento(CNPJCPF.trimmed());
    int Tam = valor.size();
    std::unique_ptr<TZIDeXmlNode> no;
    if (Tam >= 1 && Tam <= 11) {
        if (PreencherZeros && Tam != 11) {
            valor = valor.rightJustified(11, QLatin1Char('0'));
            Tam = 11;
        }
        no = AdicionarNo(TTipoValorXml::tvTexto, IDCPF, QStringLiteral("CPF"), 0, 11, Ocorrencia, valor);
        if (!ValidarCPFDigitos(valor))
            AdicionarAlerta(IDCPF, QStringLiteral("CPF"), QStringLiteral("CPF"), ERR_MSG_INVALIDO);
    } else {
        if (PreencherZeros && Tam != 14 && (Ocorrencia != 0 || Tam > 0)) {
            valor = Tam < 14 ? valor.rightJustified(14, QLatin1Char('0')) : valor.left(14);
            Tam = 14;
        }
        no = AdicionarNo(TTipoValorXml::tvTexto, IDCNPJ, QStringLiteral("CNPJ"), 0, 14, Ocorrencia, valor);
        if (Tam > 0 && !ValidarCNPJDigitos(valor))
            AdicionarAlerta(IDCNPJ, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), ERR_MSG_INVALIDO);
    }
    if (Tam != 0 && Tam != 11 && Tam != 14)
        AdicionarAlerta(IDCNPJ + QLatin1Char('-') + IDCPF, QStringLiteral("CNPJ-CPF"), QStringLiteral("CNPJ/CPF"),
                        ERR_MSG_INVALIDO);
    return no;
}

std::unique_ptr<TZIDeXmlNode> TZIDeXmlWriter::AdicionarNoCNPJ(const QString &ID, const QString &CNPJ, int cPais,
                                                              bool Obrigatorio)
{
    if (cPais != 1058)
        return AdicionarNo(TTipoValorXml::tvTexto, ID, QStringLiteral("CNPJ"), 0, 0, 1, QString());
    const QString valor = ValidadorDocumento::caracteresDocumento(CNPJ.trimmed());
    // digits are checked as digits; a CNPJ with letters by the check below alone
    const TTipoValorXml tipo = Texto::SoDigitos(valor) ? TTipoValorXml::tvDigitos : TTipoValorXml::tvTexto;
    auto no = AdicionarNo(tipo, ID, QStringLiteral("CNPJ"), 14, 14, Obrigatorio ? 1 : 0, valor, DSC_CNPJ);
    if (!ValidarCNPJDigitos(valor))
        AdicionarAlerta(ID, QStringLiteral("CNPJ"), DSC_CNPJ, ERR_MSG_INVALIDO);
    return no;
}

QString TZIDeXmlWriter::DataHoraComFuso(const QDateTime &momento, int cUF) const
{
    return MomentoComFuso(momento, CodigoUFparaUF(cUF), Opcoes()->FusoHorario);
}

void TZIDeXmlWriter::AdicionarAlerta(const QString &ID, const QString &TAG, const QString &Descricao,
                                     const QString &Alerta)
{
    if (Alerta.trimmed().isEmpty())
        return;
    QString t = Opcoes()->FormatoAlerta;
    t.replace(QLatin1String("%TAG%"), TAG);
    t.replace(QLatin1String("%ID%"), ID);
    t.replace(QLatin1String("%MSG%"), Alerta);
    t.replace(QLatin1String("%DESCRICAO%"), Descricao.trimmed());
    m_alertas.append(t);
}

void TZIDeXmlWriter::Adicionar(TZIDeXmlNode *pai, TTipoValorXml tipo, const QString &id, const QString &tag, int min,
                               int max, int ocorrencia, const QVariant &valor, const QString &descricao)
{
    if (auto no = AdicionarNo(tipo, id, tag, min, max, ocorrencia, valor, descricao))
        pai->AnexarFilho(std::move(no));
}

std::unique_ptr<TZIDeXmlNode> TZIDeXmlWriter::GerarSignature(const TSignature &assinatura)
{
    auto sig = m_documento->CriarElemento(QStringLiteral("Signature"), NAME_SPACE_XMLDSIG, QString());
    TZIDeXmlNode *info = sig->AdicionarFilho(QStringLiteral("SignedInfo"));
    info->AdicionarFilho(QStringLiteral("CanonicalizationMethod"))->DefinirAtributo(QStringLiteral("Algorithm"), ALG_C14N);
    info->AdicionarFilho(QStringLiteral("SignatureMethod"))->DefinirAtributo(QStringLiteral("Algorithm"), ALG_RSA_SHA1);
    TZIDeXmlNode *ref = info->AdicionarFilho(QStringLiteral("Reference"));
    ref->DefinirAtributo(QStringLiteral("URI"), assinatura.URI);
    TZIDeXmlNode *trs = ref->AdicionarFilho(QStringLiteral("Transforms"));
    trs->AdicionarFilho(QStringLiteral("Transform"))->DefinirAtributo(QStringLiteral("Algorithm"), ALG_ENVELOPED);
    trs->AdicionarFilho(QStringLiteral("Transform"))->DefinirAtributo(QStringLiteral("Algorithm"), ALG_C14N);
    ref->AdicionarFilho(QStringLiteral("DigestMethod"))->DefinirAtributo(QStringLiteral("Algorithm"), ALG_SHA1);
    ref->AdicionarFilho(QStringLiteral("DigestValue"))->AdicionarConteudo(assinatura.DigestValue);
    sig->AdicionarFilho(QStringLiteral("SignatureValue"))->AdicionarConteudo(assinatura.SignatureValue);
    sig->AdicionarFilho(QStringLiteral("KeyInfo"))
        ->AdicionarFilho(QStringLiteral("X509Data"))
        ->AdicionarFilho(QStringLiteral("X509Certificate"))
        ->AdicionarConteudo(assinatura.X509Certificate);
    return sig;
}
