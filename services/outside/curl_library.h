#pragma once
// libcurl, loaded the first time a transfer is made rather than with the program: it brings two
// dozen libraries of its own (TLS, Kerberos, LDAP, SSH, ...) that cost start-up time and
// memory, and the game only talks to the network when the product settings name a collector,
// a remote configuration address or a pack server. Loading it also runs libcurl's global
// set-up, once, before any transfer (it must not race with one).
#include <curl/curl.h>

#include <string>

namespace hp {

struct CurlApi {
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL*);
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  const char* (*easy_strerror)(CURLcode);
  CURLM* (*multi_init)();
  CURLMcode (*multi_cleanup)(CURLM*);
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMcode (*multi_perform)(CURLM*, int*);
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
};

// libcurl's functions, loaded on the first call from any thread; null when it cannot be loaded,
// with the reason in `error`.
const CurlApi* curl_api(std::string& error);

// The loaded functions; only for code that has had them from curl_api() already (a transfer
// under way, its handles' deleters).
const CurlApi& curl();

// Whether libcurl has been loaded in this run.
bool curl_loaded();

}  // namespace hp
