#pragma once

// The MDF-e service class: the MDF table and its children (loading and unloading
// places with their documents, route states, drivers, trailers, insurance with its
// endorsements), the code tables of the screens, and the builder that turns a row
// into a signed manifest of the MDF-e component.
//
// A screen creates one instance per operation, sets the fields the operation needs
// (at least ID_MDF), calls one method and frees it.
//
// Database rules: every statement runs on the database object's shared query with
// bound parameters, and every operation is one TGuardaTransacao: all that it writes,
// or nothing. A failure raises ErroBanco whose message is the operation's own text
// ("...\r") followed by the cause, naming the routine and its SQL. Lists are copied
// into the TMemDataset given (cursor on the first row).

#include "app/KitTela.h"
#include "database/QVDB.h"
#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QComboBox;
class QListWidget;
class TConfig;
class TDataModulo;

namespace mdfe {
class TZIDeMDFe;
class TZIDeMDFeDAMDFeRL;
} // namespace mdfe

class TMDF
{
public:
    // Uses the program's database object and settings unless others are given.
    explicit TMDF(TDataModulo *dm = nullptr, TConfig *config = nullptr);

    // Draws the numeric code (cMDF) of a new manifest's access key: 8 digits.
    // Replaceable by tests.
    std::function<int()> SorteiaCodigoNumerico;
    // The clock of the emission moment stored by Novo.
    std::function<QDateTime()> Agora;

    // ---- the manifest (one field per column of MDF)
    int ID_MDF = 0;
    int TPEMIT = 0;
    int SERIE = 0;
    int NMDF = 0;
    QDateTime DHEMI;
    QDateTime DHINIVIAGEM;
    QString UFINI, UFFIM;
    QString RNTRC;
    // Kept and shown, never sent: the code's owner (CNPJ/CPF), which the manifest
    // must carry with it, is not stored.
    QString CIOT;
    QString VEIC_CINT, VEIC_PLACA, VEIC_RENAVAM;
    int VEIC_TARA = 0, VEIC_CAP_KG = 0, VEIC_CAP_M3 = 0;
    int VEIC_TPROD = 0, VEIC_TPCAR = 0;
    QString VEIC_UF;
    int CUNID = 0;
    Currency QCARGA, VCARGA;
    int CSTAT = 0;
    QString NPROT, XMOTIVO, INFCPL, INFADFISCO, CHAVE;
    // Target folder of the export.
    QString Local;

    // ---- insurance working fields
    QString SEGURADORA_RAZAO, SEGURADORA_CNPJ, SEGURO_NAPOLICE;
    int SEGURADORA_RESPONSAVEL_TIPO = 0;
    QString SEGURADORA_RESPONSAVEL_CNPJ_CPF, SEGURO_NAVERBACAO;

    // ---- code tables of the coded columns (caption, code) and their defaults
    static const TListaCodigos &TiposEmitente();        // default 2
    static const TListaCodigos &TiposRodado();          // default 1
    static const TListaCodigos &TiposCarroceria();      // default 0
    static const TListaCodigos &Unidades();             // default 1
    static const TListaCodigos &ResponsaveisSeguro();   // default 1
    // Each appends its items (the code as item data; nothing is cleared) and selects
    // the default.
    static void ListaTiposEmitente(QComboBox *combo);
    static void ListaTiposRodado(QComboBox *combo);
    static void ListaTiposCarroceria(QComboBox *combo);
    static void ListaUnidades(QComboBox *combo);
    static void ListaResponsaveisSeguro(QComboBox *combo);
    void ListaUFs(QComboBox *combo);
    void ListaMunicipios(QComboBox *combo, const QString &uf);

    // ---- the MDF row
    // Every MDF, newest first; positioned on `idSelecionar`, else on the first row.
    void ListaMDFs(TMemDataset &dados, int idSelecionar = 0);
    // A new row whose header copies the newest row's (no children, no key, status
    // 0), emitted now, with the series of the settings and the next number, taken
    // from the counter in the same transaction as the insert. ID_MDF = the new row.
    void Novo();
    // Reloads every manifest field of ID_MDF (all empty when the row is gone).
    void Carrega();
    // Writes the fields to ID_MDF; a trip start before the emission is raised to it.
    void Salva();
    void Exclui();
    // Copies ID_MDF with its loading places, drivers, unloading places with their
    // documents, route and trailers (not the insurance) under the next number, now,
    // status 0, no key. ID_MDF = the copy. True when the copy is complete; a failure
    // raises and leaves no copy behind.
    bool Clona();

    // ---- children
    void ListaCarregamentos(TMemDataset &dados);
    // Replaces the loading places by the items of the list (text = name, data = IBGE code).
    void SalvaCarregamentos(QListWidget *lista);
    void ListaPercursos(TMemDataset &dados);
    // Replaces the route by the state letters of the list, in its order.
    void SalvaPercursos(QListWidget *lista);
    void ListaCondutores(TMemDataset &dados);
    int InsereCondutor(int idMDF, const QString &nome, const QString &cpf, const QString &email);
    void EditaCondutor(int id, const QString &nome, const QString &cpf, const QString &email);
    void ExcluiCondutor(int id);
    void ListaReboques(TMemDataset &dados);
    int InsereReboque(const QString &cint, const QString &placa, const QString &renavam, int tara, int capKG,
                      int capM3, int tpCar, const QString &uf);
    void EditaReboque(int id, const QString &cint, const QString &placa, const QString &renavam, int tara, int capKG,
                      int capM3, int tpCar, const QString &uf);
    void ExcluiReboque(int id);
    void ListaDescargas(TMemDataset &dados);
    int InsereDescarga(int idMDF, int cMun, const QString &xMun);
    void ExcluiDescarga(int id);
    void ListaDocumentosDescarga(int idDescarga, TMemDataset &dados);
    int InsereDocumentoDescarga(int idDescarga, int modelo, const QString &chave);
    void ExcluiDocumentoDescarga(int id);
    void ListaSeguros(TMemDataset &dados);
    // From the insurance working fields, under ID_MDF.
    int InsereSeguro();
    void ExcluiSeguro(int id);
    void ListaAverbacoes(int idSeguro, TMemDataset &dados);
    int InsereAverbacao(int idSeguro, const QString &numero);
    void ExcluiAverbacao(int id);

    // ---- the component
    // Fills a new manifest of `componente` from row ID_MDF and its children (the
    // screen's values are not used), configures the component, signs the manifest
    // and, with `validar`, validates it against the schemas. Stores nothing; the
    // caller owns the component, which may hold a half-built manifest when this
    // raises. Invalid codes (TPEMIT, VEIC_TPROD, VEIC_TPCAR, a trailer's TPCAR,
    // CUNID) are warned about and leave their member at its default; so are
    // unloading documents of the other kind of issuer (CT-e for a carrier, NF-e
    // otherwise), which are left out of the manifest and of its totals, and a CIOT,
    // which is not sent.
    void GeraMDFe(mdfe::TZIDeMDFe &componente, bool validar);
    // The program's settings into the component: environment, certificate, CA
    // bundle and responsible technician as every fiscal component; layout 3.00;
    // the issuer's state; the services table ZIDeMDFeServicos.ini of the program
    // folder; files under NF_Local_Arquivos/MDFe and schemas under
    // NF_Local_Schemas/MDFe.
    void ConfiguraMDFe(mdfe::TZIDeMDFe &componente);
    void ConfiguraDAMDFE(mdfe::TZIDeMDFeDAMDFeRL &damdfe);

private:
    TDataModulo &dm() const;
    TConfig &config() const;
    TParametros parametrosCabecalho() const;
    void leCabecalho();
    int codigoNumerico() const;
    void clona(int origem);
    void clonaFilhos(int origem);
    void clonaDocumentosDescarga(int descargaAntiga, int descargaNova);

    TDataModulo *m_dm = nullptr;
    TConfig *m_config = nullptr;
};
