#pragma once

// What the A4 and the A5 DACTE print alike: each routine fills the named labels and
// memos of a layout from the document and the print settings, whichever layout
// holds them (a name the layout lacks is passed over).
#include "cte/model/CTeClasses.h"
#include "platform/report/Relatorio.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace cte {

class TfrmDACTeRL;
class TZIDeCTeDACTeRL;

namespace CamposDACTe {

// "dd/MM/yyyy"; empty for a missing or zero date.
QString Data(const QDateTime &d);
// Characters 26 to 34 of a key: the number of the document it identifies.
QString NumeroDaChave(const QString &chave);
// Every "&lt;BR&gt;" (any case) as a line break.
QString SemBR(QString s);
bool Simplificado(const TCTe &c);
// A decimal number with a comma, no grouping and no trailing zeros ("1234,5").
QString DecimalSimples(Currency v);
// The protocol caption of a status: authorisation, cancellation or denial; the
// design caption otherwise.
QString DescricaoProtocolo(int cStat, const QString &outro);
// nProt, three blanks and the moment of receipt (left out when there is none).
QString TextoProtocolo(const TProcCTe &p);

} // namespace CamposDACTe

// Drawing of the DACTE bands, positions in millimetres from the band's corner.
namespace DesenhoDACTe {

relatorio::Texto &Rot(relatorio::Banda &b, double x, double y, double w, double h, const QString &t, const QString &nome = {}, double pt = 7,
           bool negrito = false);
// A caption: 5 points, 2.4 mm high.
relatorio::Texto &Cap(relatorio::Banda &b, double x, double y, double w, const QString &t, const QString &nome = {});
// A value label, 3.2 mm high.
relatorio::Texto &Val(relatorio::Banda &b, double x, double y, double w, const QString &nome, double pt = 7);
relatorio::Texto &Memo(relatorio::Banda &b, const QRectF &r, const QString &nome, double pt = 6);
relatorio::Retangulo &Caixa(relatorio::Banda &b, const QRectF &r, const QString &nome = {});
relatorio::Linha &Lin(relatorio::Banda &b, const QRectF &r, const QString &nome = {});
// A framed cell: caption on top, value below; returns the value.
relatorio::Texto &Celula(relatorio::Banda &b, double x, double y, double w, double h, const QString &titulo, const QString &nome,
              const QString &nomeTitulo = {}, double pt = 7);

// The road full-load band over the whole width `w`, `h` high: vehicles and toll
// vouchers in columns under their titles (`yTabela` down), the driver and the seals
// in the last `hRodape`.
void Lotacao(relatorio::Banda &b, double w, double h, double yTabela, double hRodape, double ptTitulo, double pt);

} // namespace DesenhoDACTe

// The filling routines of the DACTE layouts over the labels the layout finds by name.
class TCamposDACTe
{
public:
    using Achar = std::function<relatorio::Texto *(const QString &)>;
    TCamposDACTe(const TfrmDACTeRL &form, Achar achar);

    const TCTe &c() const;
    TZIDeCTeDACTeRL &dacte() const;
    bool versao30() const;
    bool mod67() const;
    void Define(const QString &nome, const QString &texto) const;
    relatorio::Texto *T(const QString &nome) const { return m_achar(nome); }

    // Modal, model, emission, key, kind of CT-e and of service of the title block.
    void Identificacao() const;
    // The issuer's name and data lines; `siteComPrefixo` writes "SITE: " before the
    // site, `email` adds the e-mail line.
    QStringList LinhasEmitente(bool siteComPrefixo, bool email) const;
    // CFOP and nature, origin and destination, sender, recipient, and the shipper
    // and receiver that have a name.
    void Partes() const;
    // One party into the labels ending in `sufixo`; the address in one line or two.
    template <class P>
    void Parte(const QString &sufixo, const P &p, const TEndereco &e, bool umaLinha = false) const
    {
        Parte(sufixo, p.xNome, p.CNPJCPF, p.IE, p.fone, e, umaLinha);
    }
    void Parte(const QString &sufixo, const QString &xNome, const QString &cnpjcpf, const QString &ie,
               const QString &fone, const TEndereco &e, bool umaLinha) const;
    // The five quantity memos; units, litres and MMBTU in two lines each when asked.
    // Gives the line count of the tallest.
    int Quantidades(bool unidadesEmDuasLinhas) const;
    // Components (at most 12, three columns), the two totals, the ICMS cells by tax
    // situation and the federal taxes of the CT-e OS.
    void Valores() const;
    // The keys of the complemented CT-e, alternating between the two columns.
    void Complemento() const;
    // The road full-load data: vehicles, toll vouchers, the first driver and the seals.
    void RodoviarioLotacao() const;
    // The road row of a CT-e OS: the charter licence and the state registration (the
    // owner's when the vehicle is a third party's), the plate, the RENAVAM and the
    // CNPJ/CPF the vehicle runs under; the licence's and the plate's captions are the
    // layout's.
    void RodoviarioOS(const QString &tituloFretamento, const QString &tituloPlaca) const;
    void Aereo() const;
    // The expected delivery date: from 3.00 the delivery group's; before, the road
    // group's when it has one, else the delivery group's. Empty when there is none.
    QString DataPrevistaEntrega() const;
    // The watermark picture when the setting names a file that exists.
    void MarcaDagua(relatorio::Imagem *imagem) const;
    // The QR code of the document; false (and hidden) when it has none.
    bool QRCode(relatorio::CodigoQR *qr) const;
    // The waterway data; the balsas only when asked.
    void Aquaviario(bool balsas) const;
    // The carried documents into the form's table; `a5` for the compact layout's
    // variant (no column titles, no simplified CT-e, its own texts).
    void CarregarDocumentos(TfrmDACTeRL &form, bool a5) const;

private:
    const TfrmDACTeRL &m_form;
    Achar m_achar;
};

// The named bands of a DACTE layout: each takes part only while enabled, and every
// printing is recorded with its page.
class TBandasDACTe
{
public:
    explicit TBandasDACTe(relatorio::Relatorio &r) : m_r(r) {}
    std::vector<std::pair<QString, relatorio::Banda *>> bandas;
    std::map<QString, bool> habilitada;
    std::map<QString, std::function<void(relatorio::Banda &)>> depois;
    std::vector<std::pair<QString, int>> impressas;

    // A band of that name and kind, enabled, `px` report units (1/96 inch) high; it
    // prints when enabled and `antes` (if any) agrees, and runs `depois[nome]` after.
    relatorio::Banda &Nova(const QString &nome, relatorio::TipoBanda tipo, double px,
                           std::function<bool(relatorio::Banda &)> antes);
    relatorio::Banda *Banda(const QString &nome) const;
    relatorio::Elemento *Controle(const QString &nome) const;
    relatorio::Texto *Rotulo(const QString &nome) const;
    bool Habilitada(const QString &nome) const;

private:
    relatorio::Relatorio &m_r;
};

} // namespace cte
