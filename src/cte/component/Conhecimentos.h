#pragma once

// The documents loaded in one CT-e component. Each holds its model, its XML writer
// and reader, and the texts of the document as generated, signed and stored. The
// order of work is generate, sign, validate, send, save.

#include "cte/model/CTeClasses.h"
#include "dfe/ZIDeDocumentoFiscal.h"
#include "dfe/ZIDeListaDocumentos.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace cte {

class TCTeXmlReader;
class TCTeXmlWriter;
class TConhecimentos;
class TZIDeCTe;

class EZIDeCTeException;

// What the document template needs to know of a CT-e (see ZIDeDocumentoFiscal.h).
struct TFamiliaCTe : TZIDeDescricaoDocumento<TCTe, TCTeXmlWriter, TCTeXmlReader, TZIDeCTe, TConhecimentos,
                                              EZIDeCTeException, &TCTe::infCte, &TCTe::signature,
                                              &decltype(TCTe::ide)::nCT> {
    // The document element of a model: CTe, CTeOS, GTVe or CTeSimp.
    static QString Elemento(const TCTe &cte);
    static inline const QString kInf = QStringLiteral("infCte");
    static const QString &Namespace();
    static inline const QString kSufixo = QStringLiteral("-cte.xml");
    static inline const QString kSigla = QStringLiteral("CT-e");
    static constexpr bool kNomeParaUmSo = true;
    static inline const QString kFalhaDados = QStringLiteral("Falha na validação dos dados do Conhecimento: ");
    static inline const QString kFalhaModal = QStringLiteral("Falha na validação do Modal do Conhecimento: ");
    template <class Conf>
    static bool SalvarAoAssinar(Conf &conf)
    {
        return conf.Arquivos().Salvar() && !conf.Arquivos().SalvarApenasCTeProcessados();
    }
};

} // namespace cte

// Instantiated once, where the writer and reader are complete (the .cpp).
extern template class TZIDeDocumentoFiscal<cte::TFamiliaCTe>;

namespace cte {

class Conhecimento : public TZIDeDocumentoFiscal<TFamiliaCTe>
{
public:
    // A new document preset from the component's settings (model, version,
    // environment, emission form, "ZIDeCTe" as the issuing program).
    explicit Conhecimento(TConhecimentos &lista);
    ~Conhecimento() override;

    TCTe &CTe() const { return *m_modelo; }

    // The DACTE of this document through the component's print component; without
    // one raises "Componente DACTE não associado.".
    void Imprimir();

    // The document folder of the settings.
    QString CalcularPathArquivo() const override;

    QString NomeArqPDF() const { return m_nomeArqPDF; }
    void setNomeArqPDF(const QString &v) { m_nomeArqPDF = v; }

    int cStat() const { return m_modelo->procCTe.cStat; }
    QString Msg() const { return m_modelo->procCTe.xMotivo; }
    bool Confirmado() const;
    bool Processado() const;

private:
    void fixarChave() override;
    // The QR code (it needs only the key).
    void preencherSuplemento() override;
    // Where the document has to carry one, the modal against its own schema.
    bool validarModal(TZIDeXmlNode *documento, QString &msg) override;
    QString arquivoSchema() const override;

    QString m_nomeArqPDF;
};

class TConhecimentos : public TZIDeListaDocumentos<Conhecimento, TConhecimentos, TZIDeCTe>
{
public:
    explicit TConhecimentos(TZIDeCTe *componente);

    void GerarCTe() { GerarTodos(); }
    // Every loaded document through the component's print component, as one job or
    // one PDF file each; without one raises "Componente DACTE não associado.".
    void Imprimir();
    void ImprimirPDF();

    // LoadFromFile, LoadFromStream and LoadFromString (every CT-e, CT-e OS, GTV-e or
    // simplified CT-e of the text) are the list's.
};

} // namespace cte
