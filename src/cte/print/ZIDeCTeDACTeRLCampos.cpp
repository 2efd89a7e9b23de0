/*
 * Writes the data of one CT-e into the named texts of a DACTE layout, and supplies the drawing
 * helpers and the band registry that layouts are built with. The helpers give elements their
 * names; the field methods look those names up through m_achar and set the text. CT-e and print
 * settings are read through the form at each call, so the form must have them before a method that
 * uses them runs. CarregarDocumentos fills the form's documents table, while TBandasDACTe decides
 * during printing whether a band appears and records the page it landed on.
 */
#include "cte/print/ZIDeCTeDACTeRLCampos.h"

#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/print/ZIDeCTeUtilImpressao.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeConversao.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace cte {

using namespace ImpressaoCTe;

namespace CamposDACTe {

QString Data(const QDateTime &d)
{
    // A valid date in 1900 or earlier counts as not filled in: 31/12/1900 gives an empty text,
    // 01/01/1901 is printed.
    return d.isValid() && d.date().year() > 1900 ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// In the 44-digit access key the number follows UF (2), year and month (4), CNPJ (14), model (2)
// and series (3), 25 digits in all. The nine digits from index 25 keep their leading zeros; a key
// too short yields fewer digits or none.
QString NumeroDaChave(const QString &chave) { return chave.mid(25, 9); }

QString SemBR(QString s)
{
    // Matches the break tag only in its XML-escaped spelling, in any letter case. Being static,
    // the expression is compiled once; the text came in by value, so the caller's string stays as
    // it was.
    static const QRegularExpression br(QStringLiteral("&lt;BR&gt;"), QRegularExpression::CaseInsensitiveOption);
    return s.replace(br, QStringLiteral("\n"));
}

bool Simplificado(const TCTe &c)
{
    // These two types are read from other branches of the CT-e (det, total, infCarga, infModal)
    // than the normal one, which is why the field methods ask this before choosing a source.
    return c.ide.tpCTe == TpcteTipoCTe::tcCTeSimp || c.ide.tpCTe == TpcteTipoCTe::tcSubstCTeSimpl;
}

QString DecimalSimples(Currency v)
{
    QString s = v.toPlain(4);
    // Zeros go first and the point after them, so 12.5000 becomes 12,5 and 10.0000 becomes 10: the
    // loop stops at the point and never reaches the zeros of the integer part.
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s.replace(u'.', u',');
}

QString DescricaoProtocolo(int cStat, const QString &outro)
{
    switch (cStat) {
    case 100: return QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    case 101: return QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO");
    case 110: return QStringLiteral("PROTOCOLO DE DENEGAÇÃO DE USO");
    default: return outro;
    }
}

QString TextoProtocolo(const TProcCTe &p)
{
    const QDateTime &dh = p.dhRecbto;
    // The three spaces stay after the protocol number even when the receipt date is missing or
    // falls in 1900 or earlier.
    return p.nProt + QStringLiteral("   ")
        + (dh.isValid() && dh.date().year() > 1900 ? dh.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString());
}

} // namespace CamposDACTe

namespace DesenhoDACTe {

relatorio::Texto &Rot(relatorio::Banda &b, double x, double y, double w, double h, const QString &t, const QString &nome, double pt, bool negrito)
{
    // The text is returned by reference so that a caller can go on adjusting the element already
    // placed in the band. Cap and Val are this same call with a fixed height.
    relatorio::Texto &r = b.rotulo(QRectF(x, y, w, h), t);
    r.nome = nome;
    r.tamanho(pt);
    if (negrito)
        r.negrito();
    return r;
}

relatorio::Texto &Cap(relatorio::Banda &b, double x, double y, double w, const QString &t, const QString &nome)
{
    return Rot(b, x, y, w, 2.4, t, nome, 5);
}

relatorio::Texto &Val(relatorio::Banda &b, double x, double y, double w, const QString &nome, double pt)
{
    // Created empty on purpose: the name is the handle by which the text is filled in later, so it
    // has to match the one used by the field methods.
    return Rot(b, x, y, w, 3.2, {}, nome, pt);
}

relatorio::Texto &Memo(relatorio::Banda &b, const QRectF &r, const QString &nome, double pt)
{
    relatorio::Texto &m = b.memo(r);
    m.nome = nome;
    m.tamanho(pt);
    return m;
}

relatorio::Retangulo &Caixa(relatorio::Banda &b, const QRectF &r, const QString &nome)
{
    auto &x = b.retangulo(r);
    x.nome = nome;
    return x;
}

relatorio::Linha &Lin(relatorio::Banda &b, const QRectF &r, const QString &nome)
{
    auto &l = b.linha(r);
    l.nome = nome;
    return l;
}

relatorio::Texto &Celula(relatorio::Banda &b, double x, double y, double w, double h, const QString &titulo, const QString &nome,
              const QString &nomeTitulo, double pt)
{
    // The title sits at the top and the value is anchored to the bottom, so a taller cell only
    // widens the gap between them. With h = 7 the value starts at y + 3.5 and, being 3.2 high,
    // ends 0.3 above the lower edge. The 0.6 inset on both sides is the 1.2 taken off the width.
    Caixa(b, QRectF(x, y, w, h));
    Cap(b, x + 0.6, y + 0.2, w - 1.2, titulo, nomeTitulo);
    return Val(b, x + 0.6, y + h - 3.5, w - 1.2, nome, pt);
}

void Lotacao(relatorio::Banda &b, double w, double h, double yTabela, double hRodape, double ptTitulo, double pt)
{
    // Three strips share the box: headings above y1, the column table from y1 to yb, and the
    // driver and seal cells from yb to the bottom. yTabela and hRodape together must therefore
    // stay below h.
    const double y1 = yTabela, yb = h - hRodape;
    Caixa(b, QRectF(0, 0, w, h));
    Rot(b, 0.6, 0.1, w / 2 - 1, y1 - 0.2, QStringLiteral("IDENTIFICAÇÃO DO CONJ. TRANSPORTADOR"), {}, ptTitulo, true);
    Rot(b, w / 2 + 0.6, 0.1, w / 2 - 1, y1 - 0.2, QStringLiteral("INFORMAÇÕES REFERENTES AO VALE-PEDÁGIO"), {}, ptTitulo,
        true);
    const struct {
        double x, w;
        const char *titulo, *nome;
    } cols[] = {{0, 20, "TIPO", "rlmTipo2"},          {20, 26, "PLACA", "rlmPlaca2"},
                {46, 12, "UF", "rlmUF2"},             {58, 40, "RNTRC", "rlmRNTRC2"},
                {98, 34, "CNPJ FORNECEDOR", "rlmCNPJForn"}, {132, 30, "NÚMERO COMPROVANTE", "rlmNumCompra"},
                {162, 34, "CNPJ RESPONSÁVEL", "rlmCNPJPg"}};
    // The column positions are drawn for a width of 196 (the last one starts at 162 and is 34
    // wide) and scaled to the real one: with w = 98, PLACA starts at 10 and is 13 wide. A changed
    // column must keep that total.
    const double escala = w / 196;
    for (const auto &k : cols) {
        const double x = k.x * escala, l = k.w * escala;
        // The first column needs no rule of its own, since the outer box already draws the left
        // edge.
        if (k.x > 0)
            Lin(b, QRectF(x, y1, 0, yb - y1));
        Cap(b, x + 0.6, y1 + 0.1, l - 1.2, QString::fromUtf8(k.titulo));
        Memo(b, QRectF(x + 0.6, y1 + 2.5, l - 1.2, 2.4), QString::fromUtf8(k.nome), pt);
    }
    Lin(b, QRectF(0, y1, w, 0));
    Lin(b, QRectF(0, yb, w, 0));
    // Unlike the table above, this strip is not scaled: the first two cells take 70 and 40, and
    // the seals get what is left, so w has to be well over 110.
    Celula(b, 0, yb, 70, hRodape, QStringLiteral("NOME DO MOTORISTA"), QStringLiteral("rllNomeMotorista2"), {}, pt + 1);
    Celula(b, 70, yb, 40, hRodape, QStringLiteral("CPF DO MOTORISTA"), QStringLiteral("rllCPFMotorista2"), {}, pt + 1);
    Celula(b, 110, yb, w - 110, hRodape, QStringLiteral("IDENTIFICAÇÃO DOS LACRES EM TRÂNSITO"),
           QStringLiteral("rllLacres2"), {}, pt + 1);
}

} // namespace DesenhoDACTe

using namespace CamposDACTe;

namespace {

QString Valor(Currency v, int mascara) { return FormatarValor(v, mascara); }

QString Endereco1(const QString &xLgr, const QString &nro)
{
    // A house number of 0 is treated like a missing one, leaving the street alone without a
    // trailing comma.
    return nro.isEmpty() || nro == QLatin1String("0") ? xLgr : xLgr + QStringLiteral(", ") + nro;
}

QString Municipio(const QString &xMun, const QString &uf, int cMun)
{
    // Padding only lengthens short codes: 0 prints as 000, while a seven-digit municipality code
    // passes unchanged.
    return xMun + QStringLiteral(" - ") + uf + QStringLiteral(" - ") + QString::number(cMun).rightJustified(3, u'0');
}

QString TipoDocumentoAnterior(TpcteTipoDocumentoAnterior t)
{
    using T = TpcteTipoDocumentoAnterior;
    switch (t) {
    case T::daCTRC: return QStringLiteral("CTRC");
    case T::daCTAC: return QStringLiteral("CTAC");
    case T::daACT: return QStringLiteral("ACT");
    case T::daNF7: return QStringLiteral("NF M7");
    case T::daNF27: return QStringLiteral("NF M27");
    case T::daCAN: return QStringLiteral("CAN");
    case T::daCTMC: return QStringLiteral("CTMC");
    case T::daATRE: return QStringLiteral("ATRE");
    case T::daDTA: return QStringLiteral("DTA");
    case T::daCAI: return QStringLiteral("CAI");
    case T::daCCPI: return QStringLiteral("CCPI");
    case T::daCA: return QStringLiteral("CA");
    case T::daTIF: return QStringLiteral("TIF");
    case T::daOutros: return QStringLiteral("Outros");
    // This type prints no abbreviation; it falls through to the empty text below, as would a value
    // outside the list.
    case T::daBL: break;
    }
    return {};
}

} // namespace

TCamposDACTe::TCamposDACTe(const TfrmDACTeRL &form, Achar achar) : m_form(form), m_achar(std::move(achar)) {}

const TCTe &TCamposDACTe::c() const { return *m_form.CTe; }
TZIDeCTeDACTeRL &TCamposDACTe::dacte() const { return *m_form.DACTe; }
// True for 3.00 and everything later, 4.00 included. The small tolerance keeps a floating-point
// version stored a hair under 3 from being taken for an older layout.
bool TCamposDACTe::versao30() const { return c().infCte.versao >= 3.0 - 1e-9; }
bool TCamposDACTe::mod67() const { return c().ide.mod == 67; }

void TCamposDACTe::Define(const QString &nome, const QString &texto) const
{
    // A name the layout does not have is skipped silently, which lets layouts with different
    // fields share these methods. It also means that a misspelt name shows up only as a blank on
    // the page.
    if (relatorio::Texto *t = m_achar(nome))
        t->texto = texto;
}

void TCamposDACTe::Identificacao() const
{
    const TCTe &x = c();
    Define(QStringLiteral("rllModal"), ModalParaDescricao(x.ide.modal));
    Define(QStringLiteral("rllModelo"), QString::number(x.ide.mod));
    Define(QStringLiteral("rllEmissao"), FormatarDataHora(x.ide.dhEmi));
    Define(QStringLiteral("rllChave"), FormatarChave(ZIDeDFeUtil::CaracteresChave(x.infCte.Id)));
    Define(QStringLiteral("rllTipoCte"), TipoCTeToDescricao(x.ide.tpCTe));
    Define(QStringLiteral("rllTipoServico"), TipoServicoToDescricao(x.ide.tpServ));
}

QStringList TCamposDACTe::LinhasEmitente(bool siteComPrefixo, bool email) const
{
    const TCTe &x = c();
    const TZIDeCTeDACTeRL &cfg = dacte();
    const TEnderEmit &e = x.emit.enderEmit;
    QStringList l;
    // The list has five to nine lines: street, CEP, CNPJ, state registration and telephone are
    // there even when their data is empty, while complement, district, site and e-mail appear only
    // when filled. A layout must not count on a fixed line position.
    l << Endereco1(e.xLgr, e.nro);
    if (!e.xCpl.isEmpty())
        l << e.xCpl;
    if (!e.xBairro.isEmpty())
        l << e.xBairro;
    l << QStringLiteral("CEP: ") + FormatarCEP(e.CEP) + QStringLiteral(" - ") + e.xMun + QStringLiteral(" - ") + e.UF;
    l << QStringLiteral("CNPJ: ") + FormatarCNPJouCPF(x.emit.CNPJCPF);
    l << QStringLiteral("INSCRIÇÃO ESTADUAL: ") + x.emit.IE;
    l << QStringLiteral("TELEFONE: ") + FormatarFone(e.fone);
    if (!cfg.Site.trimmed().isEmpty())
        l << (siteComPrefixo ? QStringLiteral("SITE: ") : QString()) + cfg.Site;
    if (email && !cfg.Email.trimmed().isEmpty())
        l << QStringLiteral("E-MAIL: ") + cfg.Email;
    return l;
}

void TCamposDACTe::Parte(const QString &s, const QString &xNome, const QString &cnpjcpf, const QString &ie,
                         const QString &fone, const TEndereco &e, bool umaLinha) const
{
    // The suffix completes the field names, so Remet addresses rllRazaoRemet, rllCEPRemet and so
    // on. umaLinha has to agree with the layout: the one-line form writes rllEnderecoRemet, the
    // other one rllEnderecoRemet1 and rllEnderecoRemet2.
    Define(QStringLiteral("rllRazao") + s, xNome);
    if (umaLinha) {
        Define(QStringLiteral("rllEndereco") + s, e.xLgr + QStringLiteral(", ") + e.nro + QStringLiteral(" - ") + e.xCpl
                                                      + QStringLiteral(" - ") + e.xBairro);
    } else {
        Define(QStringLiteral("rllEndereco") + s + QStringLiteral("1"), e.xLgr + QStringLiteral(", ") + e.nro);
        Define(QStringLiteral("rllEndereco") + s + QStringLiteral("2"), e.xCpl + QStringLiteral(" - ") + e.xBairro);
    }
    Define(QStringLiteral("rllCEP") + s, FormatarCEP(e.CEP));
    Define(QStringLiteral("rllMun") + s, e.xMun + QStringLiteral(" - ") + e.UF);
    Define(QStringLiteral("rllCnpj") + s, FormatarCNPJouCPF(cnpjcpf));
    Define(QStringLiteral("rllPais") + s, e.xPais);
    Define(QStringLiteral("rllInscEst") + s, ie);
    Define(QStringLiteral("rllFone") + s, FormatarFone(fone));
}

void TCamposDACTe::Partes() const
{
    const TCTe &x = c();
    Define(QStringLiteral("rllNatOperacao"),
           QString::number(x.ide.CFOP).rightJustified(4, u'0') + QStringLiteral(" - ") + x.ide.natOp);
    Define(QStringLiteral("rllOrigPrestacao"), Municipio(x.ide.xMunIni, x.ide.UFIni, x.ide.cMunIni));
    Define(QStringLiteral("rllDestPrestacao"), Municipio(x.ide.xMunFim, x.ide.UFFim, x.ide.cMunFim));
    Parte(QStringLiteral("Remet"), x.rem, x.rem.enderReme);
    Parte(QStringLiteral("Dest"), x.dest, x.dest.enderDest);
    // Dispatcher and receiver are optional. Without a name nothing is written, so their fields
    // keep the text the layout gave them.
    if (!x.exped.xNome.isEmpty())
        Parte(QStringLiteral("Exped"), x.exped, x.exped.enderExped);
    if (!x.receb.xNome.isEmpty())
        Parte(QStringLiteral("Receb"), x.receb, x.receb.enderReceb);
}

int TCamposDACTe::Quantidades(bool unidadesEmDuasLinhas) const
{
    const TCTe &x = c();
    const TInfCarga &carga = Simplificado(x) ? x.infCarga : x.infCTeNorm.infCarga;
    // One list per column: gross weight, calculation base weight, other weights, cubic metres, and
    // the remaining units. The result is the length of the longest list, that is, the text lines
    // the band must have room for.
    QStringList q[5];
    for (int i = 0; i < carga.infQ.Count(); ++i) {
        const auto &it = *carga.infQ.GetItem(i);
        const QString tp = it.tpMed.trimmed().toUpper();
        switch (it.cUnid) {
        case TUnidMed::uKG:
        case TUnidMed::uTON: {
            // Tonnes are turned into kilograms so that a weight column holds a single unit: 1.5 t
            // is listed as 1500.
            const Currency v = it.cUnid == TUnidMed::uTON ? it.qCarga * Currency(1000) : it.qCarga;
            // The column depends on the measure's name, already trimmed and upper-cased. Weights
            // under any other name are still printed, in the third column.
            const int m = tp == QLatin1String("PESO BRUTO")                                       ? 0
                : tp == QLatin1String("PESO BASE DE CALCULO") || tp == QLatin1String("PESO BC") ? 1
                                                                                                  : 2;
            q[m] << Valor(v, 7);
            break;
        }
        case TUnidMed::uM3: q[3] << Valor(it.qCarga, 7); break;
        case TUnidMed::uUNIDADE:
        case TUnidMed::uLITROS:
        case TUnidMed::uMMBTU:
            if (unidadesEmDuasLinhas)
                q[4] << it.tpMed << Valor(it.qCarga, 7) + QStringLiteral(" ") + CUnidParaDescricao(it.cUnid);
            else
                q[4] << it.tpMed + QStringLiteral(": ") + Valor(it.qCarga, 7) + QStringLiteral(" ")
                        + CUnidParaDescricao(it.cUnid);
            break;
        }
    }
    int linhas = 0;
    for (int i = 0; i < 5; ++i) {
        Define(QStringLiteral("rlmQtdUnidMedida%1").arg(i + 1), q[i].join(u'\n'));
        linhas = std::max<int>(linhas, int(q[i].size()));
    }
    return linhas;
}

void TCamposDACTe::Valores() const
{
    const TCTe &x = c();
    const bool simp = Simplificado(x);
    QStringList nomes[3], valores[3];
    // The counter lives outside the lambda so that the limit of twelve components holds over all
    // the items of a simplified CT-e, not for each item alone.
    int n = 0;
    const auto componentes = [&](const TCompCollection &comp) {
        for (int i = 0; i < comp.Count() && n < 12; ++i, ++n) {
            // Components are dealt across the three columns: with five of them, the first and
            // fourth go to column 1, the second and fifth to column 2, the third to column 3. Name
            // and value use the same index, which keeps them on the same line.
            nomes[i % 3] << comp.GetItem(i)->xNome;
            valores[i % 3] << Valor(comp.GetItem(i)->vComp, 3);
        }
    };
    if (simp)
        for (int i = 0; i < x.det.Count(); ++i)
            componentes(x.det.GetItem(i)->Comp);
    else
        componentes(x.vPrest.Comp);
    for (int i = 0; i < 3; ++i) {
        Define(QStringLiteral("rlmCompNome%1").arg(i + 1), nomes[i].join(u'\n'));
        Define(QStringLiteral("rlmCompValor%1").arg(i + 1), valores[i].join(u'\n'));
    }
    Define(QStringLiteral("rllVlrTotServico"), Valor(simp ? x.total.vTPrest : x.vPrest.vTPrest, 4));
    Define(QStringLiteral("rllVlrTotReceber"), Valor(simp ? x.total.vTRec : x.vPrest.vRec, 4));
    const TICMS &icms = x.imp.ICMS;
    const TCSTIcms grupo = icms.GrupoICMS;
    // Group 45 is shared by several exempt situations, so the code to describe is the CST stored
    // inside it; for the other groups the group itself names the situation.
    Define(QStringLiteral("rllSitTrib"), CSTICMSParaDescricao(grupo == TCSTIcms::cst45 ? icms.ICMS45.CST : grupo));
    // Sets base, rate, value and reduction in one go, so a branch blanks what its group lacks
    // instead of leaving older text there. rllICMS_ST is outside it and is up to each branch.
    const auto cinco = [this](const QString &bc, const QString &aliq, const QString &vlr, const QString &red) {
        Define(QStringLiteral("rllBaseCalc"), bc);
        Define(QStringLiteral("rllAliqICMS"), aliq);
        Define(QStringLiteral("rllVlrICMS"), vlr);
        Define(QStringLiteral("rllRedBaseCalc"), red);
    };
    switch (grupo) {
    case TCSTIcms::cst00:
        cinco(Valor(icms.ICMS00.vBC, 2), Valor(icms.ICMS00.pICMS, 0), Valor(icms.ICMS00.vICMS, 0), {});
        Define(QStringLiteral("rllICMS_ST"), {});
        break;
    case TCSTIcms::cst20:
        cinco(Valor(icms.ICMS20.vBC, 2), Valor(icms.ICMS20.pICMS, 0), Valor(icms.ICMS20.vICMS, 0),
              Valor(icms.ICMS20.pRedBC, 0));
        Define(QStringLiteral("rllICMS_ST"), {});
        break;
    case TCSTIcms::cst40:
    case TCSTIcms::cst41:
    case TCSTIcms::cst45:
    case TCSTIcms::cst51:
    case TCSTIcms::cstICMSSN:
        cinco({}, {}, {}, {});
        Define(QStringLiteral("rllICMS_ST"), {});
        break;
    case TCSTIcms::cst60:
        // The place of the retained tax depends on the version: from 3.00 it goes in the ordinary
        // value field, before that the value field is blanked and the amount goes to rllICMS_ST.
        if (versao30()) {
            cinco(Valor(icms.ICMS60.vBCSTRet, 2), Valor(icms.ICMS60.pICMSSTRet, 0), Valor(icms.ICMS60.vICMSSTRet, 2), {});
        } else {
            cinco(Valor(icms.ICMS60.vBCSTRet, 2), Valor(icms.ICMS60.pICMSSTRet, 0), {}, {});
            Define(QStringLiteral("rllICMS_ST"), Valor(icms.ICMS60.vICMSSTRet, 2));
        }
        break;
    case TCSTIcms::cst90:
        cinco(Valor(icms.ICMS90.vBC, 2), Valor(icms.ICMS90.pICMS, 0), Valor(icms.ICMS90.vICMS, 2),
              Valor(icms.ICMS90.pRedBC, 0));
        Define(QStringLiteral("rllICMS_ST"), {});
        break;
    case TCSTIcms::cstICMSOutraUF:
        cinco(Valor(icms.ICMSOutraUF.vBCOutraUF, 2), Valor(icms.ICMSOutraUF.pICMSOutraUF, 0),
              Valor(icms.ICMSOutraUF.vICMSOutraUF, 2), Valor(icms.ICMSOutraUF.pRedBCOutraUF, 0));
        Define(QStringLiteral("rllICMS_ST"), {});
        break;
    // For a group not handled above, the tax fields keep the text the layout gave them.
    default: break;
    }
    // Model 67 is the CT-e for other services, the only one here whose federal taxes are printed.
    if (mod67()) {
        const TinfTribFed &t = x.imp.infTribFed;
        Define(QStringLiteral("rlblVlrPIS"), Valor(t.vPIS, 4));
        Define(QStringLiteral("rlblVlrCOFINS"), Valor(t.vCOFINS, 4));
        Define(QStringLiteral("rlblVlrIR"), Valor(t.vIR, 4));
        Define(QStringLiteral("rlblVlrINSS"), Valor(t.vINSS, 4));
        Define(QStringLiteral("rlblVlrCSLL"), Valor(t.vCSLL, 4));
    }
}

void TCamposDACTe::Complemento() const
{
    const TCTe &x = c();
    QStringList col[2];
    // Up to 3.00 one complemented CT-e; from 4.00 a list.
    if (x.infCte.versao <= 3.0 + 1e-9) {
        if (!x.infCteComp.chCTe.isEmpty())
            col[0] << x.infCteComp.chCTe;
    } else {
        for (int i = 0; i < x.infCteCompLista.Count(); ++i)
            col[i % 2] << x.infCteCompLista.GetItem(i)->chCTe;
    }
    Define(QStringLiteral("rlmComplChave1"), col[0].join(u'\n'));
    Define(QStringLiteral("rlmComplChave2"), col[1].join(u'\n'));
}

void TCamposDACTe::RodoviarioOS(const QString &tituloFretamento, const QString &tituloPlaca) const
{
    const TCTe &x = c();
    const TRodoOS &os = x.infCTeNorm.rodoOS;
    const TPropOS &prop = os.veic.prop;
    // Either registration is enough to make the vehicle's owner the source. TAF, state
    // registration and CNPJ/CPF then all come from the owner, even if one is empty, so data of
    // owner and issuer are never mixed.
    const bool proprietario = !prop.TAF.isEmpty() || !prop.NroRegEstadual.isEmpty();
    // The block reuses the fields of the ordinary road data, which is why titles are rewritten
    // along with values: rllCIOT, for instance, carries the state registration here.
    Define(QStringLiteral("rllTituloRntrc"), tituloFretamento);
    Define(QStringLiteral("rllRntrcEmpresa"), proprietario ? prop.TAF : os.TAF);
    Define(QStringLiteral("rllTituloCIOT"), QStringLiteral("Nº DE REGISTRO ESTADUAL"));
    Define(QStringLiteral("rllCIOT"), proprietario ? prop.NroRegEstadual : os.NroRegEstadual);
    Define(QStringLiteral("rllTituloLotacaoCampo"), tituloPlaca);
    Define(QStringLiteral("rllLotacao"), os.veic.placa);
    Define(QStringLiteral("rllTituloDtPrev"), QStringLiteral("RENAVAM DO VEÍCULO"));
    Define(QStringLiteral("rllDtPrevEntrega"), os.veic.RENAVAM);
    Define(QStringLiteral("rllTituloMsgModal"), QStringLiteral("CNPJ/CPF"));
    Define(QStringLiteral("rllMsgModal"), proprietario ? prop.CNPJCPF : x.emit.CNPJCPF);
}

void TCamposDACTe::RodoviarioLotacao() const
{
    const TRodo &rodo = c().infCTeNorm.rodo;
    // One list per column, joined by line breaks. Each vehicle adds an entry to all four, empty or
    // not, because a skipped entry would shift the later vehicles out of line with their plates.
    QStringList tipo, placa, uf, rntrc;
    for (int i = 0; i < rodo.veic.Count(); ++i) {
        const auto &v = *rodo.veic.GetItem(i);
        // Everything other than a traction vehicle is shown as a trailer.
        tipo << (v.tpVeic == TpcteTipoVeiculo::tvTracao ? QStringLiteral("Tração") : QStringLiteral("Reboque"));
        placa << v.placa;
        uf << v.UF;
        rntrc << v.prop.RNTRC;
    }
    Define(QStringLiteral("rlmTipo2"), tipo.join(u'\n'));
    Define(QStringLiteral("rlmPlaca2"), placa.join(u'\n'));
    Define(QStringLiteral("rlmUF2"), uf.join(u'\n'));
    Define(QStringLiteral("rlmRNTRC2"), rntrc.join(u'\n'));
    // The toll voucher columns follow the same rule: one entry per voucher in each list keeps
    // supplier, receipt and payer on one line.
    QStringList forn, compra, pagador;
    for (int i = 0; i < rodo.valePed.Count(); ++i) {
        const auto &v = *rodo.valePed.GetItem(i);
        forn << FormatarCNPJouCPF(v.CNPJForn);
        compra << v.nCompra;
        pagador << FormatarCNPJouCPF(v.CNPJPg);
    }
    Define(QStringLiteral("rlmCNPJForn"), forn.join(u'\n'));
    Define(QStringLiteral("rlmNumCompra"), compra.join(u'\n'));
    Define(QStringLiteral("rlmCNPJPg"), pagador.join(u'\n'));
    // There is room for one driver only, so the first is printed; with an empty list both fields
    // are blanked and GetItem(0) is not reached.
    const bool motorista = rodo.moto.Count() > 0;
    Define(QStringLiteral("rllNomeMotorista2"), motorista ? rodo.moto.GetItem(0)->xNome : QString());
    Define(QStringLiteral("rllCPFMotorista2"), motorista ? FormatarCNPJouCPF(rodo.moto.GetItem(0)->CPF) : QString());
    QString lacres;
    for (int i = 0; i < rodo.lacRodo.Count(); ++i)
        lacres += rodo.lacRodo.GetItem(i)->nLacre + QStringLiteral("/");
    Define(QStringLiteral("rllLacres2"), lacres);
}

void TCamposDACTe::Aereo() const
{
    const TCTe &x = c();
    const TAereo &a = x.infCTeNorm.aereo;
    Define(QStringLiteral("rllCaracAdServico"), x.compl.xCaracSer);
    Define(QStringLiteral("rllCaracAdTransporte"), x.compl.xCaracAd);
    Define(QStringLiteral("rllAWB"), a.nOCA);
    Define(QStringLiteral("rllTarifaCL"), a.tarifa.CL);
    Define(QStringLiteral("rllTarifaCodigo"), a.tarifa.cTar);
    Define(QStringLiteral("rllTarifaValor"), Valor(a.tarifa.vTar, -1));
    Define(QStringLiteral("rllContaCorrente"), a.IdT);
    // Padded to ten digits, so 123 prints as 0000000123 and an unfilled 0 as ten zeros.
    Define(QStringLiteral("rllMinuta"), QString::number(a.nMinu).rightJustified(10, u'0'));
    Define(QStringLiteral("rllLojaAgenteEmissor"), a.xLAgEmi);
    Define(QStringLiteral("rllRetira"), x.ide.retira == TpcteRetira::rtSim ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
    Define(QStringLiteral("rllDadosRetira"), x.ide.xDetRetira);
}

QString TCamposDACTe::DataPrevistaEntrega() const
{
    const TCTe &x = c();
    const QString entrega = Data(x.compl.Entrega.comData.dProg);
    // From 3.00 on only the programmed date of the complement counts. In earlier versions the road
    // data's own forecast comes first, with the programmed date as fallback when it is missing.
    if (versao30())
        return entrega;
    const TRodo &rodo = Simplificado(x) ? x.infModal.rodo : x.infCTeNorm.rodo;
    const QString prevista = Data(rodo.dPrev);
    return prevista.isEmpty() ? entrega : prevista;
}

void TCamposDACTe::MarcaDagua(relatorio::Imagem *imagem) const
{
    const QString &arquivo = dacte().MarcadAgua;
    // With no path or no such file the image element is left as it was. A file that exists but
    // cannot be decoded gives a null image, and the element is then hidden.
    if (imagem && !arquivo.isEmpty() && QFileInfo::exists(arquivo)) {
        imagem->imagem = QImage(arquivo);
        imagem->visivel = !imagem->imagem.isNull();
    }
}

bool TCamposDACTe::QRCode(relatorio::CodigoQR *qr) const
{
    const QString texto = c().infCTeSupl.qrCodCTe.trimmed();
    qr->texto = texto;
    // The element is hidden when the CT-e brings no QR code text, and the same answer is returned
    // so that the caller can act on it. Unlike the watermark, the pointer must not be null.
    qr->visivel = !texto.isEmpty();
    return qr->visivel;
}

void TCamposDACTe::Aquaviario(bool balsas) const
{
    const TAquav &a = c().infCTeNorm.aquav;
    Define(QStringLiteral("rllBCAFRMM"), Valor(a.vPrest, -1));
    Define(QStringLiteral("rllValorAFRMM"), Valor(a.vAFRMM, -1));
    Define(QStringLiteral("rllPortoEmbarque"), a.prtEmb);
    Define(QStringLiteral("rllPortoDestino"), a.prtDest);
    Define(QStringLiteral("rllIndNavioRebocador"), a.xNavio);
    // Any navigation type other than interior is printed as CABOTAGEM.
    Define(QStringLiteral("rllTipoNav"),
           a.tpNav == TTipoNavegacao::tnInterior ? QStringLiteral("INTERIOR") : QStringLiteral("CABOTAGEM"));
    QString direcao;
    switch (a.direc) {
    case TpcteDirecao::drNorte: direcao = QStringLiteral("NORTE"); break;
    case TpcteDirecao::drLeste: direcao = QStringLiteral("LESTE"); break;
    case TpcteDirecao::drSul: direcao = QStringLiteral("SUL"); break;
    case TpcteDirecao::drOeste: direcao = QStringLiteral("OESTE"); break;
    }
    Define(QStringLiteral("rllDirecao"), direcao);
    QStringList b;
    // When the layout does not want the barges here, the list stays empty and the field is blanked
    // rather than skipped.
    if (balsas)
        for (int i = 0; i < a.balsa.Count(); ++i)
            b << a.balsa.GetItem(i)->xBalsa;
    Define(QStringLiteral("rllIndBalsas"), b.join(u'/'));
    Define(QStringLiteral("rllIndConteiners"), {});
}

void TCamposDACTe::CarregarDocumentos(TfrmDACTeRL &form, bool a5) const
{
    // Emptying the table first makes the method repeatable: a second load replaces the rows
    // instead of appending to them.
    form.CriarTabelaDocumentos();
    const TCTe &x = c();
    const TInfDoc &doc = x.infCTeNorm.infDoc;
    const TDocAnt &ant = x.infCTeNorm.docAnt;
    // With a5 set this is false whatever the CT-e type, so documents are then read from infDoc and
    // not from the items.
    const bool simp = !a5 && Simplificado(x);
    if (!a5) {
        QString tituloCNPJ = QStringLiteral("CNPJ/CPF EMITENTE"), tituloSerie = QStringLiteral("SÉRIE/NRO. DOCUMENTO");
        if (simp) {
            if (x.det.Count() > 0
                && (x.det.GetItem(0)->infNFe.Count() > 0 || x.det.GetItem(0)->infDocAnt.Count() > 0)) {
                tituloCNPJ = QStringLiteral("CHAVE DA NF-e");
                tituloSerie.clear();
            }
        } else if (doc.infNFe.Count() > 0 || ant.emiDocAnt.Count() > 0) {
            tituloCNPJ = QStringLiteral("CHAVE DO DF-e");
            tituloSerie.clear();
        }
        // Checked last, so other documents override the choice above: a CT-e with both NF-e and
        // declarations gets the CNPJ/CPF heading with no series heading.
        if (doc.infOutros.Count() > 0) {
            tituloCNPJ = QStringLiteral("CNPJ/CPF EMITENTE");
            tituloSerie.clear();
        }
        for (int i = 1; i <= 2; ++i) {
            Define(QStringLiteral("rllTituloCNPJ%1").arg(i), tituloCNPJ);
            Define(QStringLiteral("rllTituloSerie%1").arg(i), tituloSerie);
        }
    }

    // Runs in step with the form's own count, starting at 0 with the freshly emptied table; an
    // even value means the next document goes to the left-hand side. Every document must pass
    // through add to keep the two equal.
    int k = 0;
    const auto add = [&form, &k](const QString &tipo, const QString &cnpj, const QString &documento) {
        form.AdicionarDocumento(tipo, cnpj, documento);
        ++k;
    };
    const QString remetente = FormatarCNPJouCPF(x.rem.CNPJCPF);
    for (int i = 0; i < doc.infNF.Count(); ++i) {
        const auto &nf = *doc.infNF.GetItem(i);
        add(QStringLiteral("NF"), remetente, nf.serie + QStringLiteral("-") + nf.nDoc);
    }
    const auto nfe = [&](const QString &chave) {
        // The key goes in the CNPJ/CPF field and the document field stays empty, as the number is
        // already part of the type text.
        add(QStringLiteral("NF-E ") + NumeroDaChave(chave), FormatarChave(chave), {});
    };
    if (simp) {
        for (int i = 0; i < x.det.Count(); ++i)
            for (int j = 0; j < x.det.GetItem(i)->infNFe.Count(); ++j)
                nfe(x.det.GetItem(i)->infNFe.GetItem(j)->chave);
    } else {
        for (int i = 0; i < doc.infNFe.Count(); ++i)
            nfe(doc.infNFe.GetItem(i)->chave);
    }
    for (int i = 0; i < doc.infOutros.Count(); ++i) {
        const auto &o = *doc.infOutros.GetItem(i);
        switch (o.tpDoc) {
        case TpcteTipoDocumento::tdDeclaracao:
            add(QStringLiteral("DECLAR"), remetente,
                (a5 ? QStringLiteral("Declaração Doc.: ") : QStringLiteral("N. Doc.: ")) + o.nDoc);
            break;
        case TpcteTipoDocumento::tdDutoviario:
            add(QStringLiteral("DUTO"), remetente, QStringLiteral("Dutoviário Doc.: ") + o.nDoc);
            break;
        case TpcteTipoDocumento::tdCFeSAT:
            if (a5)
                add({}, {}, {}); // its place in the table, nothing written
            else
                add(QStringLiteral("CF-e SAT "), remetente, QStringLiteral("CF-e SAT.: ") + o.nDoc);
            break;
        case TpcteTipoDocumento::tdNFCe: {
            if (a5) {
                add({}, {}, {});
                break;
            }
            const QString chave = o.descOutros.trimmed();
            // The spelling follows the side of the row: NFC-e on the left (k even), NFC-E on the
            // right.
            add((k % 2 == 0 ? QStringLiteral("NFC-e ") : QStringLiteral("NFC-E ")) + NumeroDaChave(chave),
                FormatarChave(chave), {});
            break;
        }
        case TpcteTipoDocumento::tdOutros:
            add(QStringLiteral("Outros"), remetente,
                o.descOutros.trimmed().left(a5 ? 20 : 25) + QStringLiteral(" Doc.: ") + o.nDoc);
            break;
        }
    }
    for (int i = 0; i < ant.emiDocAnt.Count(); ++i) {
        const auto &e = *ant.emiDocAnt.GetItem(i);
        const QString emissor = FormatarCNPJouCPF(e.CNPJCPF);
        // The issuer's entries are walked twice, first for paper and then for electronic
        // documents, so all the paper ones of an issuer come before its electronic ones. Merging
        // the loops would change the printed order.
        for (int j = 0; j < e.idDocAnt.Count(); ++j) {
            const auto &id = *e.idDocAnt.GetItem(j);
            for (int p = 0; p < id.idDocAntPap.Count(); ++p) {
                const auto &pap = *id.idDocAntPap.GetItem(p);
                add(TipoDocumentoAnterior(pap.tpDoc), emissor, pap.serie + QStringLiteral("-") + pap.nDoc);
            }
        }
        for (int j = 0; j < e.idDocAnt.Count(); ++j) {
            const auto &id = *e.idDocAnt.GetItem(j);
            for (int p = 0; p < id.idDocAntEle.Count(); ++p) {
                const auto &ele = *id.idDocAntEle.GetItem(p);
                // The key of an earlier CT-e is kept in chCTe from version 3.00 and in chave
                // before it.
                add(QStringLiteral("CT-E"), FormatarChave(versao30() ? ele.chCTe : ele.chave), {});
            }
        }
    }
    if (!a5) {
        const auto &multi = x.infCTeNorm.infServVinc.infCTeMultimodal;
        for (int i = 0; i < multi.Count(); ++i)
            add(QStringLiteral("CT-E"), FormatarChave(multi.GetItem(i)->chCTeMultimodal), {});
    }
}

relatorio::Banda &TBandasDACTe::Nova(const QString &nome, relatorio::TipoBanda tipo, double px,
                                     std::function<bool(relatorio::Banda &)> antes)
{
    relatorio::Banda &b = m_r.adicionaBanda(tipo);
    b.altura = TDFeReportFortes::PxParaMm(px);
    // The registry keeps the band's address and does not own the band; the report does, and it
    // must outlive these pointers. Registration order is also the search order of Banda and
    // Controle.
    bandas.emplace_back(nome, &b);
    habilitada[nome] = true;
    // The callback holds this, so the registry must stay at the same address until printing ends.
    // The name is captured by value because the caller's string may be gone by then.
    b.antesImprimir = [this, nome, antes = std::move(antes)](relatorio::Banda &banda) {
        // The switch is read at print time, so a band can be turned off after it was built. A
        // disabled band returns before antes is called, so nothing that antes does takes place for
        // it.
        if (!habilitada[nome])
            return false;
        return !antes || antes(banda);
    };
    b.depoisImprimir = [this, nome](relatorio::Banda &banda) {
        // The page is recorded before the follow-up runs, so a handler in depois already finds
        // this band in impressas. An entry holding an empty function is ignored, since calling it
        // would throw.
        impressas.emplace_back(nome, m_r.paginaAtual());
        if (auto it = depois.find(nome); it != depois.end() && it->second)
            it->second(banda);
    };
    return b;
}

relatorio::Banda *TBandasDACTe::Banda(const QString &nome) const
{
    for (const auto &[n, b] : bandas)
        if (n == nome)
            return b;
    return nullptr;
}

relatorio::Elemento *TBandasDACTe::Controle(const QString &nome) const
{
    // Bands are searched in registration order and the first match wins, so an element name has to
    // be unique across the bands, not just within one.
    for (const auto &nb : bandas)
        if (relatorio::Elemento *e = nb.second->elemento(nome))
            return e;
    return nullptr;
}

relatorio::Texto *TBandasDACTe::Rotulo(const QString &nome) const
{
    // Gives null both for an unknown name and for an element that is not a text, such as a box or
    // a line.
    return dynamic_cast<relatorio::Texto *>(Controle(nome));
}

bool TBandasDACTe::Habilitada(const QString &nome) const
{
    // Looks the name up with find because operator[] would insert a missing one and cannot be used
    // in a const method. An unregistered band counts as disabled.
    const auto it = habilitada.find(nome);
    return it != habilitada.end() && it->second;
}

} // namespace cte
