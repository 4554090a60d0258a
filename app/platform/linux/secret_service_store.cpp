/*
 * Reads, writes and removes the secret of one service and account pair through libsecret's
 * blocking calls. Each method copies the item's texts into strings of its own, as the C calls need
 * terminated text that lives until they return. write searches first and changes a found item in
 * place, creating one only when the search finds nothing. Errors pass through failure, which sorts
 * them into Unreachable and Refused. No state is kept between calls.
 */
#include "platform/linux/secret_service_store.h"

#include <libsecret/secret.h>

#include <memory>

#include "platform/gtk/gobject_ptr.h"

namespace lf::platform::linux_desktop {

namespace {

using gtk::GErrorPtr;

// Generic secrets, matched on the two attributes without the schema name, as secret-tool
// stores them.
const SecretSchema* token_schema() {
  // Static, so the pointer handed out stays valid for the whole run. The null name ends the
  // attribute list.
  static const SecretSchema schema = {"org.freedesktop.Secret.Generic",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// secret_password_free wipes the text before releasing it, which a plain g_free would not do.
struct SecretPasswordFree {
  void operator()(gchar* password) const { secret_password_free(password); }
};
using SecretPasswordPtr = std::unique_ptr<gchar, SecretPasswordFree>;

struct HashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;

// Drops the reference held on each item as well as the list nodes.
struct ItemListFree {
  void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;

struct SecretValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

// The bus or the service is missing, as opposed to a service that answered with a refusal.
bool means_unreachable(const GError& error) {
  // Any I/O error counts as unreachable, for example a bus socket that is not there.
  if (error.domain == G_IO_ERROR) return true;
  // Errors of other domains, libsecret's own among them, come from a service that was reached, so
  // they end as Refused.
  if (error.domain != G_DBUS_ERROR) return false;
  // These two codes mean that somebody answered and said no. The remaining bus errors, such as an
  // unknown service name or no reply, count as unreachable.
  return error.code != G_DBUS_ERROR_ACCESS_DENIED && error.code != G_DBUS_ERROR_AUTH_FAILED;
}

// Accepts a null error, since a call can return false without setting one: "storing the secret"
// then gives "storing the secret was not allowed". The message is copied into the result, so the
// caller may free the error straight afterwards.
Unexpected<SecretStoreError> failure(const GError* error, std::string_view doing) {
  if (error == nullptr) {
    return unexpected(SecretStoreError{.kind = SecretStoreError::Kind::Refused,
                                       .cause = std::string(doing) + " was not allowed"});
  }
  if (means_unreachable(*error)) {
    return unexpected(SecretStoreError{
        .kind = SecretStoreError::Kind::Unreachable,
        .cause = std::string("找不到系统的 Secret Service（钥匙串服务）: ") + error->message});
  }
  return unexpected(SecretStoreError{.kind = SecretStoreError::Kind::Refused,
                                     .cause = std::string(doing) + ": " + error->message});
}

AttributesPtr attributes_of(const std::string& service, const std::string& account) {
  // Without destroy functions the table frees only itself, never its keys and values. The string
  // hash makes lookups compare text, not addresses.
  AttributesPtr attributes(g_hash_table_new(g_str_hash, g_str_equal));
  // The table borrows the texts; they outlive it in the caller.
  g_hash_table_insert(attributes.get(), const_cast<char*>("service"),
                      const_cast<char*>(service.c_str()));
  g_hash_table_insert(attributes.get(), const_cast<char*>("account"),
                      const_cast<char*>(account.c_str()));
  return attributes;
}

}  // namespace

Expected<std::optional<std::string>, SecretStoreError> SecretServiceStore::read(
    const KeyringItem& item) {
  const std::string service(item.service);
  const std::string account(item.account);
  GError* raw_error = nullptr;
  SecretPasswordPtr password(secret_password_lookup_sync(token_schema(), nullptr, &raw_error,
                                                         "service", service.c_str(), "account",
                                                         account.c_str(), nullptr));
  const GErrorPtr error(raw_error);
  // Must come before the null check: a null password means "no such item" only when there is no
  // error, and that is a success with an empty optional.
  if (error) return failure(error.get(), "reading the secret");
  if (!password) return std::optional<std::string>();
  return std::optional<std::string>(password.get());
}

Expected<void, SecretStoreError> SecretServiceStore::write(const KeyringItem& item,
                                                           std::string_view label,
                                                           std::string_view secret) {
  const std::string service(item.service);
  const std::string account(item.account);
  GError* raw_error = nullptr;

  // An existing item keeps its place and only gets the new secret.
  const AttributesPtr attributes = attributes_of(service, account);
  // UNLOCK lets a locked item be opened, which may prompt the user and block until they answer.
  // Without the flag for all matches, the search returns at most the first one.
  ItemListPtr found(secret_service_search_sync(nullptr, token_schema(), attributes.get(),
                                               SECRET_SEARCH_UNLOCK, nullptr, &raw_error));
  // Past this line raw_error is known to be null, as GLib requires before it is passed to another
  // call.
  if (const GErrorPtr error(raw_error); error) return failure(error.get(), "finding the item");
  if (found) {
    // The length is passed along, so the view needs no terminator here; the store call further
    // down takes C strings, hence the copies made for it.
    const SecretValuePtr value(
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    auto* existing = static_cast<::SecretItem*>(found->data);
    // Only the secret changes: the label argument is not used on this path, so the item keeps the
    // label it has. The temporary GErrorPtr lives until failure has copied the message.
    if (!secret_item_set_secret_sync(existing, value.get(), nullptr, &raw_error))
      return failure(GErrorPtr(raw_error).get(), "updating the secret");
    return {};
  }

  const std::string label_text(label);
  const std::string secret_text(secret);
  // Reached only when the search succeeded and found nothing, so a failed search never leads to a
  // second item.
  if (!secret_password_store_sync(token_schema(), SECRET_COLLECTION_DEFAULT, label_text.c_str(),
                                  secret_text.c_str(), nullptr, &raw_error, "service",
                                  service.c_str(), "account", account.c_str(), nullptr)) {
    return failure(GErrorPtr(raw_error).get(), "storing the secret");
  }
  return {};
}

Expected<void, SecretStoreError> SecretServiceStore::remove(const KeyringItem& item) {
  const std::string service(item.service);
  const std::string account(item.account);
  GError* raw_error = nullptr;
  // False without an error: there was nothing to remove.
  (void)secret_password_clear_sync(token_schema(), nullptr, &raw_error, "service", service.c_str(),
                                   "account", account.c_str(), nullptr);
  // Success depends on the error alone, so removing an item twice succeeds both times.
  if (const GErrorPtr error(raw_error); error) return failure(error.get(), "removing the secret");
  return {};
}

}  // namespace lf::platform::linux_desktop
